// The testlib programs' exit statuses, testlib's own and ejudge's, on every
// outcome and in both modes: polygon-judge-testlib and -pass-fail as they
// are and with --ejudge, and the single-file checkers compiled as they are
// and with -DEJUDGE (as ejudge compiles testlib checkers), each also with
// --ejudge. Only the exit status may differ between them: the messages on
// standard output, standard error and in the result file are the same.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace checker {
namespace {

using testing::ProcessResult;
using testing::RunProgram;
using testing::TempDir;

// testlib's outcomes and their exit statuses, as testlib.h defines them:
// OK_EXIT_CODE, POINTS_EXIT_CODE, WA_EXIT_CODE, FAIL_EXIT_CODE, and with
// EJUDGE defined the values ejudge reads (0 OK, 5 wrong answer, 6 check
// failed; points stay 7).
enum class Outcome { kOk, kPoints, kWrongAnswer, kFail };

int TestlibStatus(Outcome outcome) {
  switch (outcome) {
    case Outcome::kOk:
      return 0;
    case Outcome::kPoints:
      return 7;
    case Outcome::kWrongAnswer:
      return 1;
    case Outcome::kFail:
      break;
  }
  return 3;
}

int EjudgeStatus(Outcome outcome) {
  switch (outcome) {
    case Outcome::kOk:
      return 0;
    case Outcome::kPoints:
      return 7;
    case Outcome::kWrongAnswer:
      return 5;
    case Outcome::kFail:
      break;
  }
  return 6;
}

// One way to run a mode's checker, and whether it exits with ejudge's
// statuses.
struct Runner {
  std::string label;
  std::string binary;
  bool ejudge_option;  // --ejudge before the arguments
  bool ejudge;
};

std::vector<Runner> Runners(bool pass_fail) {
  const std::string program = pass_fail ? JUDGE_TESTLIB_PASS_FAIL_BINARY : JUDGE_TESTLIB_BINARY;
  const std::string single =
      pass_fail ? SINGLE_FILE_TESTLIB_PASS_FAIL_BINARY : SINGLE_FILE_TESTLIB_BINARY;
  return {
      {"program", program, false, false},
      {"program --ejudge", program, true, true},
      {"single file", single, false, false},
      {"single file --ejudge", single, true, true},
      {"single file -DEJUDGE", single + "-ejudge", false, true},
      {"single file -DEJUDGE --ejudge", single + "-ejudge", true, true},
  };
}

std::optional<std::string> ReadIfAny(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// The hexagon (n = 4), its best answer file of two classes, and outputs of
// each kind.
const std::string kBest = "2\n2 6 2 4 4 6\n2 6 3 6 4 6\n";

TEST(TestlibStatusesTest, EachOutcomeInEachMode) {
  struct Case {
    std::string label;
    std::vector<std::string> args;
    Outcome scoring;
    Outcome pass_fail;
  };
  const Case cases[] = {
      {"every solution, best", {"in.txt", "full.txt", "ans.txt"}, Outcome::kPoints, Outcome::kOk},
      {"every solution, fewer than best",
       {"in.txt", "half.txt", "ans.txt"},
       Outcome::kPoints,
       Outcome::kWrongAnswer},
      {"crossing diagonals",
       {"in.txt", "crossing.txt", "ans.txt"},
       Outcome::kWrongAnswer,
       Outcome::kWrongAnswer},
      {"no count",
       {"in.txt", "empty.txt", "ans.txt"},
       Outcome::kWrongAnswer,
       Outcome::kWrongAnswer},
      {"no output file",
       {"in.txt", "missing.txt", "ans.txt"},
       Outcome::kWrongAnswer,
       Outcome::kWrongAnswer},
      {"no answer file", {"in.txt", "full.txt", "none.ans"}, Outcome::kFail, Outcome::kFail},
      {"an input that is no task size",
       {"bad.in", "full.txt", "ans.txt"},
       Outcome::kFail,
       Outcome::kFail},
      {"a result file, XML",
       {"in.txt", "full.txt", "ans.txt", "res.txt", "-appes"},
       Outcome::kPoints,
       Outcome::kOk},
      {"a result file, XML, wrong answer",
       {"in.txt", "crossing.txt", "ans.txt", "res.txt", "-appes"},
       Outcome::kWrongAnswer,
       Outcome::kWrongAnswer},
      {"a result file that cannot be written",
       {"in.txt", "full.txt", "ans.txt", "no/res.txt"},
       Outcome::kFail,
       Outcome::kFail},
      {"too few arguments", {"in.txt", "full.txt"}, Outcome::kFail, Outcome::kFail},
      {"an unknown option",
       {"in.txt", "full.txt", "ans.txt", "res.txt", "-xml"},
       Outcome::kFail,
       Outcome::kFail},
  };
  for (const bool pass_fail : {false, true}) {
    for (const Case& c : cases) {
      const Outcome outcome = pass_fail ? c.pass_fail : c.scoring;
      std::optional<ProcessResult> first;
      std::optional<std::string> first_result;
      for (const Runner& runner : Runners(pass_fail)) {
        TempDir dir;
        dir.Write("in.txt", "4\n");
        dir.Write("bad.in", "4x\n");
        dir.Write("ans.txt", kBest);
        dir.Write("full.txt", "2\n1 3 1 4 1 5\n1 3 3 5 5 1\n");
        dir.Write("half.txt", "1\n1 3 1 4 1 5\n");
        dir.Write("crossing.txt", "1\n1 4 2 5 2 6\n");
        dir.Write("empty.txt", "");
        std::vector<std::string> args = c.args;
        if (runner.ejudge_option) args.insert(args.begin(), "--ejudge");
        const std::string label =
            c.label + (pass_fail ? ", pass-fail, " : ", scoring, ") + runner.label;
        const ProcessResult result = RunProgram(runner.binary, args, dir.path());
        EXPECT_EQ(result.exit_status,
                  runner.ejudge ? EjudgeStatus(outcome) : TestlibStatus(outcome))
            << label << "\n"
            << result.err;
        const std::optional<std::string> written = ReadIfAny(dir.path() + "/res.txt");
        if (!first) {
          first = result;
          first_result = written;
          // The outcome's name on standard error, as testlib writes it
          // without a result file.
          if (c.args.size() == 3) {
            const std::string name = outcome == Outcome::kOk       ? "ok "
                                     : outcome == Outcome::kPoints ? "points "
                                     : outcome == Outcome::kFail   ? "FAIL "
                                                                   : "wrong answer ";
            EXPECT_EQ(result.err.rfind(name, 0), 0u) << label << "\n" << result.err;
          }
          continue;
        }
        EXPECT_EQ(result.out, first->out) << label;
        EXPECT_EQ(result.err, first->err) << label;
        EXPECT_EQ(written, first_result) << label;
      }
    }
  }
}

// The first argument alone selects ejudge's statuses: --ejudge elsewhere is
// an argument like any other, here a result file's name, and --help and
// --version keep their meaning only as the sole argument.
TEST(TestlibStatusesTest, TheOptionOnlyFirst) {
  TempDir dir;
  dir.Write("in.txt", "4\n");
  dir.Write("ans.txt", kBest);
  dir.Write("out.txt", "1\n1 4 2 5 2 6\n");
  const ProcessResult result =
      RunProgram(JUDGE_TESTLIB_BINARY, {"in.txt", "out.txt", "ans.txt", "--ejudge"}, dir.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(ReadIfAny(dir.path() + "/--ejudge"), "In solution 1 diagonals 1 and 2 are crossing");
  const ProcessResult help = RunProgram(JUDGE_TESTLIB_BINARY, {"--ejudge", "--help"}, dir.path());
  EXPECT_EQ(help.exit_status, 6) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: polygon-judge-testlib", 0), 0u) << help.out;
}

}  // namespace
}  // namespace checker
