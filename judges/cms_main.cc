// polygon-judge-cms: the checker as a CMS comparator (the "checker" manager of a
// Batch or OutputOnly task whose output evaluation is a comparator).
//
//   polygon-judge-cms INPUT CORRECT-OUTPUT USER-OUTPUT
//
// Built with CHECKER_JUDGE_PASS_FAIL defined it is polygon-judge-cms-pass-fail,
// the same program in pass-fail mode (CMS passes no arguments that could say
// so). CMS reads the first line of standard output as the outcome and the
// first line of standard error as the message to the contestant. In scoring
// mode the outcome is min(S, best) / best, S the number of solutions when
// every solution passes, best the jury's count; in pass-fail mode it is 1.0
// when S reaches best and 0.0 otherwise. A failed check, or an output with no
// count, is 0.0. The message is "translate:success" (CMS shows its own
// "Output is correct") when S reaches best, "S of best solutions" when it is
// less, the reason on a failure. The exit status is then 0. A fault on the
// judge's side exits 1 with the fault on standard error and nothing on
// standard output; CMS then marks the evaluation as failed rather than
// scoring it.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "judges/judge_input.h"

namespace {

using checker::judges::Judgement;
using checker::judges::Mode;

#ifdef CHECKER_JUDGE_PASS_FAIL
constexpr Mode kMode = Mode::kPassFail;
constexpr std::string_view kProgram = "polygon-judge-cms-pass-fail";
#else
constexpr Mode kMode = Mode::kScoring;
constexpr std::string_view kProgram = "polygon-judge-cms";
#endif

constexpr int kJudgeError = 1;

constexpr std::string_view kUsageArgs = " INPUT CORRECT-OUTPUT USER-OUTPUT";

std::string HelpText() {
  std::string text = "Usage: " + std::string(kProgram) + std::string(kUsageArgs) + "\n\n";
  text += kMode == Mode::kScoring
              ? "Judges a contestant's answer file for the polygon triangulation task as a CMS\n"
                "comparator, in scoring mode: USER-OUTPUT, whose solutions all pass, has the\n"
                "outcome S / best, S the number of its solutions and best the count that starts\n"
                "CORRECT-OUTPUT (the jury's best answer file), at most 1.0. The task size n is\n"
                "the first token of INPUT.\n"
              : "Judges a contestant's answer file for the polygon triangulation task as a CMS\n"
                "comparator, in pass-fail mode: USER-OUTPUT has the outcome 1.0 when its\n"
                "solutions all pass and there are at least as many as the count that starts\n"
                "CORRECT-OUTPUT (the jury's best answer file), else 0.0. The task size n is the\n"
                "first token of INPUT.\n";
  text +=
      "\n"
      "Options:\n"
      "  --help     show this text and exit (only as the sole argument)\n"
      "  --version  show the version and exit (only as the sole argument)\n"
      "\n"
      "Output:\n"
      "  standard output  the outcome, from 0.0 to 1.0\n"
      "  standard error   the message: translate:success (all solutions), \"S of best\n"
      "                   solutions\", or the reason for 0.0\n"
      "\n"
      "Exit status:\n"
      "  0  the output was judged\n"
      "  1  a fault on the judge's side (a missing or malformed INPUT or CORRECT-OUTPUT,\n"
      "     an unreadable USER-OUTPUT, wrong arguments): no outcome is written\n";
  return text;
}

int JudgeError(std::string_view fault) {
  std::fwrite(fault.data(), 1, fault.size(), stderr);
  std::fputc('\n', stderr);
  return kJudgeError;
}

// The outcome in plain decimal, as few digits as give back the same double,
// and at least one after the point: "1.0", "0.0", "0.5".
std::string Outcome(double score) {
  char digits[64];
  const std::to_chars_result end =
      std::to_chars(digits, digits + sizeof digits, score, std::chars_format::fixed);
  std::string text(digits, end.ec == std::errc() ? end.ptr : digits);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 3)
    return JudgeError("Usage: " + std::string(kProgram) + std::string(kUsageArgs));
  const checker::judges::TestOrFault test = checker::judges::ReadTest(args[0], args[1]);
  if (!test.test) return JudgeError(test.fault);
  const int32_t best = test.test->best;

  const Judgement judgement = checker::judges::JudgeOutputFile(*test.test, kMode, args[2]);
  std::string outcome;
  std::string message;
  switch (judgement.result) {
    case Judgement::Result::kAccepted:
      if (judgement.score >= best) {
        outcome = Outcome(1.0);
        message = "translate:success";
      } else {
        outcome = Outcome(static_cast<double>(judgement.score) / static_cast<double>(best));
        message = judgement.message;
      }
      break;
    case Judgement::Result::kWrongAnswer:
      outcome = Outcome(0.0);
      message = judgement.message;
      break;
    case Judgement::Result::kJudgeError:
      return JudgeError(judgement.message);
  }
  outcome += '\n';
  message += '\n';
  std::fwrite(outcome.data(), 1, outcome.size(), stdout);
  if (std::fflush(stdout) != 0) return JudgeError("Cannot write the outcome to standard output");
  std::fwrite(message.data(), 1, message.size(), stderr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return checker::judges::JudgeMain(argc, argv, {kProgram, HelpText}, Run, JudgeError);
}
