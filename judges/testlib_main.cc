// polygon-judge-testlib: the checker as a testlib checker (Codeforces and
// Polygon, DMOJ's testlib checkers, and the other judges that run them).
//
//   polygon-judge-testlib INPUT OUTPUT ANSWER [RESULT-FILE [-appes]]
//
// Built with CHECKER_JUDGE_PASS_FAIL defined it is polygon-judge-testlib-pass-fail,
// the same program in pass-fail mode (the judge's call has no room for a
// mode). The outcome is the exit status, and a message in testlib's forms:
// - scoring, every check passes: 7 (points), the score P alone as the
//   message, as testlib's quitp(P, "") writes it ("points P" on standard
//   error), which DMOJ and Codeforces read;
// - pass-fail, every check passes with at least best solutions: 0 (ok),
//   message "S of best solutions";
// - a check fails, the output has no count, or (pass-fail) too few
//   solutions: 1 (wrong answer), message the reason;
// - a fault on the judge's side: 3 (FAIL), message the fault.
// Without RESULT-FILE the message goes to standard error after the outcome's
// name ("points 2", "ok 2 of 2 solutions", "wrong answer REASON", "FAIL
// FAULT"); with RESULT-FILE the file holds the message alone, and with -appes
// (or -APPES) testlib's XML form of it, e.g.
//   <?xml version="1.0" encoding="windows-1251"?><result outcome = "points"
//   points = "2.0">2</result>
// A FAIL also goes to standard error when there is a result file. Standard
// output always gets one line for the contestant, which is where DMOJ takes
// its feedback from: "S of best solutions", the reason, or the fault.
//
// ejudge runs testlib checkers built with -DEJUDGE, which gives the outcomes
// ejudge's exit statuses: ok 0, wrong answer 5, FAIL 6, points still 7 (and
// presentation error 4, which this checker never gives: every fault of an
// output is a wrong answer). The program takes them with --ejudge as its
// first argument; compiled with EJUDGE defined (the single file, as a judge
// compiles it with -DEJUDGE) it has them without.
//
// testlib takes at most 10^6 points, so in scoring mode a test whose best
// exceeds that is a FAIL before the output is read.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/platform_text.h"
#include "judges/judge_input.h"

namespace {

using checker::judges::Judgement;
using checker::judges::Mode;

#ifdef CHECKER_JUDGE_PASS_FAIL
constexpr Mode kMode = Mode::kPassFail;
constexpr std::string_view kProgram = "polygon-judge-testlib-pass-fail";
#else
constexpr Mode kMode = Mode::kScoring;
constexpr std::string_view kProgram = "polygon-judge-testlib";
#endif

constexpr int32_t kMaxPoints = 1000000;

constexpr std::string_view kUsageArgs = " [--ejudge] INPUT OUTPUT ANSWER [RESULT-FILE [-appes]]";

// The exit status of each outcome.
struct ExitStatuses {
  int ok;
  int points;
  int wrong_answer;
  int fail;
};

// testlib's own, and ejudge's: testlib.h's with -DEJUDGE.
constexpr ExitStatuses kTestlibStatuses = {0, 7, 1, 3};
constexpr ExitStatuses kEjudgeStatuses = {0, 7, 5, 6};
constexpr std::string_view kEjudgeOption = "--ejudge";

#ifdef EJUDGE
constexpr bool kEjudgeBuild = true;
#else
constexpr bool kEjudgeBuild = false;
#endif

std::string HelpText() {
  std::string text = "Usage: " + std::string(kProgram) + std::string(kUsageArgs) + "\n\n";
  text +=
      kMode == Mode::kScoring
          ? "Judges a contestant's answer file for the polygon triangulation task as a testlib\n"
            "checker, in scoring mode: an OUTPUT whose solutions all pass scores S points, the\n"
            "number of its solutions, at most the count that starts ANSWER (the jury's best\n"
            "answer file). The task size n is the first token of INPUT. testlib takes at most\n"
            "1000000 points, so a test whose best is above that (n >= 26) is a FAIL that says\n"
            "so: judge such tests with polygon-judge-testlib-pass-fail.\n"
          : "Judges a contestant's answer file for the polygon triangulation task as a testlib\n"
            "checker, in pass-fail mode: an OUTPUT is accepted when its solutions all pass and\n"
            "there are at least as many as the count that starts ANSWER (the jury's best\n"
            "answer file). The task size n is the first token of INPUT.\n";
  text +=
      "\n"
      "Options:\n"
      "  --ejudge     exit with ejudge's statuses, as testlib does when compiled with\n"
      "               -DEJUDGE (only as the first argument)\n"
      "  RESULT-FILE  write the message to this file instead of standard error, as\n"
      "               testlib writes it: without the outcome's name or a line end (a\n"
      "               FAIL goes to standard error too)\n"
      "  -appes       write RESULT-FILE in testlib's XML form (also -APPES)\n"
      "  --help       show this text and exit (only as the sole argument)\n"
      "  --version    show the version and exit (only as the sole argument)\n"
      "\n"
      "Exit status:\n";
  text += kMode == Mode::kScoring ? "  7  points: every solution passes; the message is the score\n"
                                  : "  0  ok: every solution passes and there are enough of them\n";
  text += "  1  wrong answer: a check fails, there is no solution count" +
          std::string(kMode == Mode::kPassFail ? ", or too few solutions" : "") +
          "\n"
          "  3  FAIL: a fault on the judge's side (a missing or malformed INPUT or ANSWER,\n"
          "     an OUTPUT that cannot be read, wrong arguments)\n"
          "  With --ejudge (or compiled with -DEJUDGE) a wrong answer is 5 and a FAIL 6,\n"
          "  ejudge's \"check failed\"; the others stay: testlib's statuses under EJUDGE.\n"
          "\n"
          "Standard output gets one line for the contestant: \"S of best solutions\", the\n"
          "reason for a wrong answer, or the fault.\n";
  return text;
}

enum class Outcome { kOk, kPoints, kWrongAnswer, kFail };

int ExitStatus(const ExitStatuses& statuses, Outcome outcome) {
  switch (outcome) {
    case Outcome::kOk:
      return statuses.ok;
    case Outcome::kPoints:
      return statuses.points;
    case Outcome::kWrongAnswer:
      return statuses.wrong_answer;
    case Outcome::kFail:
      break;
  }
  return statuses.fail;
}

// The outcome's name before the message on standard error.
std::string_view Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::kOk:
      return "ok ";
    case Outcome::kPoints:
      return "points ";
    case Outcome::kWrongAnswer:
      return "wrong answer ";
    case Outcome::kFail:
      break;
  }
  return "FAIL ";
}

// The outcome attribute of the XML form.
std::string_view XmlName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kOk:
      return "accepted";
    case Outcome::kPoints:
      return "points";
    case Outcome::kWrongAnswer:
      return "wrong-answer";
    case Outcome::kFail:
      break;
  }
  return "fail";
}

// The text as XML character data, as testlib writes it: the markup
// characters as entities, and every control byte as a full stop so that the
// message stays one line.
std::string XmlEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += static_cast<unsigned char>(c) < 32 ? '.' : c;
    }
  }
  return escaped;
}

// In pieces, which needs no memory: also the line that says memory ran out.
void WriteLine(std::FILE* stream, std::string_view prefix, std::string_view message) {
  std::fwrite(prefix.data(), 1, prefix.size(), stream);
  std::fwrite(message.data(), 1, message.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

// How an outcome is reported: where its message goes, and its exit status.
struct Destination {
  std::optional<std::string> result_file;
  bool xml = false;
  ExitStatuses statuses = kTestlibStatuses;
};

// Writes the result file in the form the arguments ask for; false when it
// cannot be written.
bool WriteResultFile(const Destination& to, Outcome outcome, std::string_view message,
                     int32_t points) {
  std::string text;
  if (to.xml) {
    text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"";
    text += XmlName(outcome);
    text += '"';
    if (outcome == Outcome::kPoints) text += " points = \"" + std::to_string(points) + ".0\"";
    text += '>';
    text += XmlEscaped(message);
    text += "</result>\n";
  } else {
    text = message;
  }
  std::FILE* file = checker::OpenForWriting(*to.result_file);
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// Reports the outcome where the arguments say and returns the exit status.
// `message` is testlib's message; `feedback` the line for standard output;
// `points` the score of kPoints.
int Report(const Destination& to, Outcome outcome, std::string_view message,
           std::string_view feedback, int32_t points = 0) {
  if (to.result_file && !WriteResultFile(to, outcome, message, points)) {
    const std::string fault = "Cannot write the result file " + *to.result_file;
    WriteLine(stdout, "", fault);
    WriteLine(stderr, Name(Outcome::kFail), fault);
    return ExitStatus(to.statuses, Outcome::kFail);
  }
  WriteLine(stdout, "", feedback);
  if (!to.result_file || outcome == Outcome::kFail) WriteLine(stderr, Name(outcome), message);
  return ExitStatus(to.statuses, outcome);
}

int Fail(const Destination& to, std::string_view fault) {
  return Report(to, Outcome::kFail, fault, fault);
}

// Whether the arguments ask for ejudge's exit statuses, before anything else
// is read of them, so that even a fault on the way to reading them is
// reported with the statuses asked for.
bool EjudgeStatuses(int argc, char** argv) {
  return kEjudgeBuild || (argc > 1 && argv[1] == kEjudgeOption);
}

int Run(std::vector<std::string> args, const ExitStatuses& statuses) {
  if (!args.empty() && args[0] == kEjudgeOption) args.erase(args.begin());
  Destination to;
  to.statuses = statuses;
  if (args.size() < 3 || args.size() > 5 ||
      (args.size() == 5 && args[4] != "-appes" && args[4] != "-APPES")) {
    return Fail(to, "Usage: " + std::string(kProgram) + std::string(kUsageArgs));
  }
  const std::string& input = args[0];
  const std::string& output = args[1];
  const std::string& answer = args[2];
  if (args.size() >= 4) to.result_file = args[3];
  to.xml = args.size() == 5;

  const checker::judges::TestOrFault test = checker::judges::ReadTest(input, answer);
  if (!test.test) return Fail(to, test.fault);
  if (kMode == Mode::kScoring && test.test->best > kMaxPoints) {
    return Fail(to, "The solution count " + std::to_string(test.test->best) +
                        " in the answer file " + answer + " is above " +
                        std::to_string(kMaxPoints) +
                        ", the most points testlib takes: judge this test pass-fail");
  }

  const Judgement judgement = checker::judges::JudgeOutputFile(*test.test, kMode, output);
  switch (judgement.result) {
    case Judgement::Result::kAccepted:
      if (kMode == Mode::kPassFail) {
        return Report(to, Outcome::kOk, judgement.message, judgement.message);
      }
      return Report(to, Outcome::kPoints, std::to_string(judgement.score), judgement.message,
                    judgement.score);
    case Judgement::Result::kWrongAnswer:
      return Report(to, Outcome::kWrongAnswer, judgement.message, judgement.message);
    case Judgement::Result::kJudgeError:
      break;
  }
  return Fail(to, judgement.message);
}

}  // namespace

int main(int argc, char** argv) {
  const ExitStatuses statuses = EjudgeStatuses(argc, argv) ? kEjudgeStatuses : kTestlibStatuses;
  return checker::judges::JudgeMain(
      argc, argv, {kProgram, HelpText},
      [&statuses](const std::vector<std::string>& args) { return Run(args, statuses); },
      [&statuses](std::string_view fault) {
        Destination to;
        to.statuses = statuses;
        return Fail(to, fault);
      });
}
