// polygon-judge-kattis: the checker as an output validator of the Kattis
// problem package format, as Kattis, DOMjudge, problemtools and BAPCtools run
// it.
//
//   polygon-judge-kattis INPUT ANSWER FEEDBACK-DIR [FLAGS...] < OUTPUT
//
// The contestant's output comes on standard input. The flags (the problem's
// validator flags) choose the mode: none for pass-fail, `score` for scoring.
// The flags of the format's default validator (case_sensitive,
// space_change_sensitive, float_tolerance E and its kin) are taken and have
// no effect: BAPCtools passes some when it checks the answer files. Any
// other flag is a judge error, so that a misspelt one is seen at once.
// When the output is accepted the validator exits 42, and in scoring mode
// writes the score, min(S, best), to FEEDBACK-DIR/score.txt; a wrong answer
// exits 43 and writes no score. Both append one line for the contestant to
// teammessage.txt ("S of best solutions", or the reason), and the checker's
// two-line verdict to judgemessage.txt, followed by that line when it says
// more. A fault on the judge's side exits 1 with the fault on standard error,
// also appended to judgemessage.txt when the feedback directory can take it.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "checker/byte_source.h"
#include "checker/platform.h"
#include "checker/platform_text.h"
#include "judges/judge_input.h"

namespace {

using checker::judges::Judgement;
using checker::judges::Mode;

constexpr int kAccepted = 42;
constexpr int kWrongAnswer = 43;
constexpr int kJudgeError = 1;

constexpr std::string_view kProgram = "polygon-judge-kattis";
constexpr std::string_view kUsage =
    "Usage: polygon-judge-kattis INPUT ANSWER FEEDBACK-DIR [score] < OUTPUT";
constexpr std::string_view kScoreFlag = "score";

// The default validator's flags, each with the number of values after it.
struct DefaultFlag {
  std::string_view name;
  size_t values;
};
constexpr DefaultFlag kDefaultFlags[] = {
    {"case_sensitive", 0},           {"space_change_sensitive", 0},   {"float_tolerance", 1},
    {"float_relative_tolerance", 1}, {"float_absolute_tolerance", 1},
};

constexpr std::string_view kHelp =
    "Usage: polygon-judge-kattis INPUT ANSWER FEEDBACK-DIR [score] < OUTPUT\n"
    "\n"
    "Judges a contestant's answer file for the polygon triangulation task as an output\n"
    "validator of the Kattis problem package format (Kattis, DOMjudge, problemtools,\n"
    "BAPCtools). OUTPUT comes on standard input; the task size n is the first token of\n"
    "INPUT, and the count that starts ANSWER (the jury's best answer file) is the full\n"
    "score. Without flags the problem is pass-fail: an output is accepted when its\n"
    "solutions all pass and there are at least as many as ANSWER's count.\n"
    "\n"
    "Options:\n"
    "  score      scoring mode: every output whose solutions all pass is accepted and\n"
    "             scores S, the number of its solutions, at most ANSWER's count\n"
    "             (written to FEEDBACK-DIR/score.txt); the default validator's flags\n"
    "             (case_sensitive, float_tolerance E, ...) have no effect, and any\n"
    "             other flag is an error\n"
    "  --help     show this text and exit (only as the sole argument)\n"
    "  --version  show the version and exit (only as the sole argument)\n"
    "\n"
    "Exit status:\n"
    "  42  accepted\n"
    "  43  wrong answer: a check fails, there is no solution count, or (pass-fail) too\n"
    "      few solutions\n"
    "  1   a fault on the judge's side (a missing or malformed INPUT or ANSWER, an\n"
    "      unreadable OUTPUT, wrong arguments or flags, a feedback file that cannot be\n"
    "      written)\n"
    "\n"
    "FEEDBACK-DIR/teammessage.txt gets one line for the contestant and\n"
    "FEEDBACK-DIR/judgemessage.txt the checker's verdict; both are appended to. A\n"
    "fault goes to standard error, and to judgemessage.txt when the directory takes\n"
    "it.\n";

// Writes `text` to the file at `path`, appended or in place of what it held.
bool WriteFile(const std::string& path, std::string_view text, bool append) {
  std::FILE* file = checker::OpenForWriting(path, append);
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

class Feedback {
 public:
  // `dir` is the feedback directory, with or without its final separator;
  // empty when there is none to write to.
  explicit Feedback(std::string dir) : dir_(std::move(dir)) {
    if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
  }

  // The fault on standard error, and in the judge message when it can be.
  int JudgeError(std::string_view fault) const {
    std::string line(fault);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (!dir_.empty()) WriteFile(dir_ + "judgemessage.txt", line, true);
    return kJudgeError;
  }

  // Writes the judgement's files and returns the exit status.
  int Report(const Judgement& judgement, Mode mode) const {
    if (judgement.result == Judgement::Result::kJudgeError) return JudgeError(judgement.message);
    const bool accepted = judgement.result == Judgement::Result::kAccepted;
    // A score goes with an accepted output in scoring mode only: one beside
    // a rejection, or in a pass-fail problem, is a judge error by the
    // format's rules.
    if (accepted && mode == Mode::kScoring &&
        !Write("score.txt", std::to_string(judgement.score) + "\n", false)) {
      return JudgeError("Cannot write " + dir_ + "score.txt");
    }
    if (!Write("teammessage.txt", judgement.message + "\n", true)) {
      return JudgeError("Cannot write " + dir_ + "teammessage.txt");
    }
    std::string judge_message = checker::judges::VerdictText(judgement);
    if (judgement.message != judgement.lines.second) judge_message += judgement.message + "\n";
    if (!Write("judgemessage.txt", judge_message, true)) {
      return JudgeError("Cannot write " + dir_ + "judgemessage.txt");
    }
    return accepted ? kAccepted : kWrongAnswer;
  }

 private:
  bool Write(std::string_view name, std::string_view text, bool append) const {
    return WriteFile(dir_ + std::string(name), text, append);
  }

  std::string dir_;
};

int Run(const std::vector<std::string>& args) {
  // Checked before any file is opened: with descriptor 0 closed, the first
  // file opened would take its place and be judged as the output.
  const bool has_output = checker::StandardInputIsOpen();

  if (args.size() < 3) return Feedback("").JudgeError(kUsage);
  const std::string& input = args[0];
  const std::string& answer = args[1];
  if (!checker::IsDirectory(args[2])) {
    return Feedback("").JudgeError("The feedback directory " + args[2] + " is not a directory");
  }
  const Feedback feedback(args[2]);
  Mode mode = Mode::kPassFail;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i] == kScoreFlag) {
      mode = Mode::kScoring;
      continue;
    }
    const auto known = std::find_if(std::begin(kDefaultFlags), std::end(kDefaultFlags),
                                    [&](const DefaultFlag& flag) { return flag.name == args[i]; });
    if (known == std::end(kDefaultFlags)) {
      return feedback.JudgeError("Unknown validator flag \"" + args[i] +
                                 "\": the only flag is \"score\" (scoring), none is pass-fail");
    }
    i += known->values;
  }
  if (!has_output) return feedback.JudgeError("No output: standard input is closed");

  const checker::judges::TestOrFault test = checker::judges::ReadTest(input, answer);
  if (!test.test) return feedback.JudgeError(test.fault);

  checker::BinaryStandardInput();
  std::unique_ptr<checker::FileSource> output = checker::FileSource::FromDescriptor(0);
  const Judgement judgement =
      checker::judges::JudgeOutput(*test.test, mode, *output, "the output on standard input");
  output.reset();
  return feedback.Report(judgement, mode);
}

}  // namespace

int main(int argc, char** argv) {
  return checker::judges::JudgeMain(argc, argv, {kProgram, [] { return std::string(kHelp); }}, Run,
                                    [](std::string_view fault) {
                                      std::fwrite(fault.data(), 1, fault.size(), stderr);
                                      std::fputc('\n', stderr);
                                      return kJudgeError;
                                    });
}
