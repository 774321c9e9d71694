// Runs of the built judge programs with the arguments, files and standard
// input laid out as each judge passes them, in a temporary directory:
// polygon-judge-testlib and polygon-judge-testlib-pass-fail, the single-file
// testlib checker in both modes (compiled alone, and held to give exactly
// what the programs give), polygon-judge-kattis with and without its `score`
// flag, polygon-judge-cms and polygon-judge-cms-pass-fail.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "checker/program_info.h"
#include "checker/task_name.h"
#include "testing/plain_checker.h"
#include "testing/reference_tokenizer.h"
#include "testing/test_support.h"
#include "tests/junk_battery.h"
#include "tools/answer_files.h"

namespace checker {
namespace {

using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProgram;
using testing::TempDir;

// A testlib program and the single-file checker that must behave the same.
struct TestlibPrograms {
  std::string program;
  std::string single_file;
  bool pass_fail;
};
const TestlibPrograms kTestlibPrograms[] = {
    {JUDGE_TESTLIB_BINARY, SINGLE_FILE_TESTLIB_BINARY, false},
    {JUDGE_TESTLIB_PASS_FAIL_BINARY, SINGLE_FILE_TESTLIB_PASS_FAIL_BINARY, true},
};
const std::string kKattis = JUDGE_KATTIS_BINARY;
const std::string kCms = JUDGE_CMS_BINARY;
const std::string kCmsPassFail = JUDGE_CMS_PASS_FAIL_BINARY;

// A file of a test as a case lays it out.
struct File {
  enum class Kind { kContents, kMissing, kDirectory, kUnreadable };
  Kind kind = Kind::kContents;
  std::string contents;
};

File Contents(std::string contents) {
  return {File::Kind::kContents, std::move(contents)};
}
File Missing() {
  return {File::Kind::kMissing, {}};
}
File Directory() {
  return {File::Kind::kDirectory, {}};
}
// Opens, but reading fails: a process's own memory at offset 0.
File Unreadable() {
  return {File::Kind::kUnreadable, {}};
}

void Place(const TempDir& dir, const std::string& name, const File& file) {
  const std::string path = dir.path() + "/" + name;
  std::filesystem::remove_all(path);
  switch (file.kind) {
    case File::Kind::kContents:
      dir.Write(name, file.contents);
      break;
    case File::Kind::kMissing:
      break;
    case File::Kind::kDirectory:
      std::filesystem::create_directories(path);
      break;
    case File::Kind::kUnreadable:
      ASSERT_EQ(::symlink("/proc/self/mem", path.c_str()), 0) << path;
      break;
  }
}

std::optional<std::string> ReadIfAny(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// The test every case starts from: a hexagon (n = 4), its best answer file
// (two classes, as `polygon-classes 4` writes it) and the fan and the inner
// triangle.
const std::string kInput = "4\n";
const std::string kBest = "2\n2 6 2 4 4 6\n2 6 3 6 4 6\n";
const std::string kFull = "2\r\n1 3 1 4 1 5\r\n1 3 3 5 5 1\r\n";
const std::string kPartial = "1\n1 3 1 4 1 5\n";
const std::string kCrossing = "1\n1 4 2 5 2 6\n";
const std::string kEquivalent = "2\n1 3 1 4 1 5\n2 4 2 5 2 6\n";
// The third diagonal of solution 2 is the fan's 1-5, left over.
const std::string kUnread = "2\n1 3 1 4 1 5\n1 3 3 5\n";

const std::string kNoCountReason = "The output does not start with the number of solutions";

std::string Solutions(int32_t s, int32_t best) {
  return std::to_string(s) + " of " + std::to_string(best) + " solutions";
}

// What the checker makes of an output, from which every judge's report
// follows.
struct Expect {
  enum class Kind { kPass, kFail, kNoCount };
  Kind kind = Kind::kPass;
  int32_t solutions = 0;  // kPass: S
  std::string reason{};   // kFail
};

Expect Pass(int32_t s) {
  return {Expect::Kind::kPass, s, {}};
}
Expect Fail(std::string reason) {
  return {Expect::Kind::kFail, 0, std::move(reason)};
}
Expect NoCount() {
  return {Expect::Kind::kNoCount, 0, kNoCountReason};
}

struct KattisRun {
  ProcessResult process;
  std::optional<std::string> score;
  std::optional<std::string> judge_message;
  std::optional<std::string> team_message;
};

// What the two message files hold before every run, as after an earlier
// pass over the same feedback directory: polygon-judge-kattis appends to
// both, on every path that writes them.
const std::string kEarlierJudgeMessage = "judge message of an earlier pass\n";
const std::string kEarlierTeamMessage = "team message of an earlier pass\n";

// What a run added to the file at `path`, which held `earlier`: nothing when
// it added nothing. A file that no longer starts with `earlier` comes back
// whole and marked, so that it matches no expected text.
std::optional<std::string> Added(const std::string& path, const std::string& earlier) {
  const std::optional<std::string> text = ReadIfAny(path);
  if (!text) return "(gone)";
  if (text->rfind(earlier, 0) != 0) return "(lost what it held) " + *text;
  if (text->size() == earlier.size()) return std::nullopt;
  return text->substr(earlier.size());
}

// polygon-judge-kattis in.txt ans.txt fb/ [FLAGS] < out.txt, with a fresh
// feedback directory whose message files hold an earlier pass's lines; the
// run's messages are what it added to them.
KattisRun RunKattis(const TempDir& dir, const ProcessOptions& options,
                    std::vector<std::string> args = {"in.txt", "ans.txt", "fb/"}) {
  std::filesystem::remove_all(dir.path() + "/fb");
  std::filesystem::create_directories(dir.path() + "/fb");
  dir.Write("fb/judgemessage.txt", kEarlierJudgeMessage);
  dir.Write("fb/teammessage.txt", kEarlierTeamMessage);
  KattisRun run;
  run.process = RunProgram(kKattis, args, dir.path(), options);
  run.score = ReadIfAny(dir.path() + "/fb/score.txt");
  run.judge_message = Added(dir.path() + "/fb/judgemessage.txt", kEarlierJudgeMessage);
  run.team_message = Added(dir.path() + "/fb/teammessage.txt", kEarlierTeamMessage);
  return run;
}

ProcessOptions StdinFrom(const TempDir& dir, const std::string& name) {
  ProcessOptions options;
  options.stdin_file = dir.path() + "/" + name;
  return options;
}

std::string Describe(const ProcessResult& result) {
  return "exit " + std::to_string(result.exit_status) + ", out \"" + result.out + "\", err \"" +
         result.err + "\"";
}

// Runs a testlib program and its single-file twin with the same arguments
// and files; the two must agree byte for byte, result file included.
ProcessResult RunTestlib(const TestlibPrograms& programs, const TempDir& dir,
                         const std::vector<std::string>& args, const std::string& label) {
  const std::string result_file = dir.path() + "/res.txt";
  std::filesystem::remove_all(result_file);
  ProcessResult result = RunProgram(programs.program, args, dir.path());
  const std::optional<std::string> written = ReadIfAny(result_file);
  std::filesystem::remove_all(result_file);
  ProcessResult single = RunProgram(programs.single_file, args, dir.path());
  EXPECT_EQ(Describe(single), Describe(result)) << "single file " << label;
  EXPECT_EQ(ReadIfAny(result_file), written) << "single file " << label;
  // The program's result file stays for the caller to look at.
  if (written) dir.Write("res.txt", *written);
  return result;
}

// Runs every judge program on the output in out.txt of the test in in.txt
// and ans.txt (best solutions) and compares its report with what `expect`
// makes of it in that program's protocol and mode.
void ExpectEveryJudge(const TempDir& dir, int32_t best, const Expect& expect,
                      const std::string& label) {
  const bool pass = expect.kind == Expect::Kind::kPass;
  const int32_t s = expect.solutions;
  const std::string message = pass ? Solutions(s, best) : expect.reason;
  const std::string points = std::to_string(std::min(s, best));

  for (const TestlibPrograms& programs : kTestlibPrograms) {
    const std::string what = (programs.pass_fail ? "testlib pass-fail " : "testlib ") + label;
    const ProcessResult result = RunTestlib(programs, dir, {"in.txt", "out.txt", "ans.txt"}, what);
    std::string err;
    int exit_status;
    if (!pass) {
      exit_status = 1;
      err = "wrong answer " + message;
    } else if (!programs.pass_fail) {
      exit_status = 7;
      err = "points " + points;
    } else if (s >= best) {
      exit_status = 0;
      err = "ok " + message;
    } else {
      exit_status = 1;
      err = "wrong answer " + message;
    }
    EXPECT_EQ(result.exit_status, exit_status) << what;
    EXPECT_EQ(result.err, err + "\n") << what;
    EXPECT_EQ(result.out, message + "\n") << what;
  }

  for (const bool scoring : {false, true}) {
    const std::string what = (scoring ? "kattis score " : "kattis ") + label;
    std::vector<std::string> args = {"in.txt", "ans.txt", "fb/"};
    if (scoring) args.push_back("score");
    const KattisRun run = RunKattis(dir, StdinFrom(dir, "out.txt"), args);
    const bool accepted = pass && (scoring || s >= best);
    EXPECT_EQ(run.process.exit_status, accepted ? 42 : 43) << what;
    EXPECT_EQ(run.process.err, "") << what;
    EXPECT_EQ(run.score,
              accepted && scoring ? std::optional<std::string>(points + "\n") : std::nullopt)
        << what;
    EXPECT_EQ(run.team_message, message + "\n") << what;
    EXPECT_EQ(run.judge_message,
              pass ? std::to_string(s) + "\nOK\n" + message + "\n" : "0\n" + message + "\n")
        << what;
  }

  for (const bool pass_fail : {false, true}) {
    const std::string what = (pass_fail ? "cms pass-fail " : "cms ") + label;
    const ProcessResult result =
        RunProgram(pass_fail ? kCmsPassFail : kCms, {"in.txt", "ans.txt", "out.txt"}, dir.path());
    EXPECT_EQ(result.exit_status, 0) << what;
    if (pass && s >= best) {
      EXPECT_EQ(result.out + result.err, "1.0\ntranslate:success\n") << what;
    } else if (pass && !pass_fail) {
      EXPECT_EQ(result.err, message + "\n") << what;
      EXPECT_EQ(std::stod(result.out), static_cast<double>(s) / best) << what;
    } else {
      EXPECT_EQ(result.out + result.err, "0.0\n" + message + "\n") << what;
    }
  }
}

void ExpectEveryJudge(int32_t n, int32_t best, const std::string& output, const Expect& expect,
                      const std::string& label) {
  TempDir dir;
  dir.Write("in.txt", std::to_string(n) + "\n");
  dir.Write("ans.txt", std::to_string(best) + "\n");
  dir.Write("out.txt", output);
  ExpectEveryJudge(dir, best, expect, label);
}

TEST(JudgesTest, ContestantOutputs) {
  struct Case {
    std::string label;
    std::string output;
    Expect expect;
    int32_t n = 4;
    int32_t best = 2;
  };
  const Case cases[] = {
      {"full score", kFull, Pass(2)},
      {"partial", kPartial, Pass(1)},
      {"crossing", kCrossing, Fail("In solution 1 diagonals 1 and 2 are crossing")},
      {"equivalent", kEquivalent, Fail("Solutions 1 and 2 are equivalent")},
      {"unread value", kUnread, Fail("In solution 2 diagonal 3 cannot be read")},
      {"too short a diagonal", "1\n1 2 1 4 1 5\n",
       Fail("In solution 1 diagonal 1 is incorrect: 1-2")},
      // No count: nothing, blanks, or what is no number where it should be.
      {"empty", "", NoCount()},
      {"blank", " \r\n\t\n", NoCount()},
      {"a word", "hello\n", NoCount()},
      {"binary", "\x80\xff", NoCount()},
      {"a sign alone", "+ 2\n", NoCount()},
      {"a count out of range", "2147483648\n1 3 1 4 1 5\n", NoCount()},
      {"a count after a byte 26",
       "\x1a"
       "2\n",
       NoCount()},
      // An explicit count of 0 or less is 0 solutions.
      {"explicit 0", "0\n", Pass(0)},
      {"0 and junk", "0 hello", Pass(0)},
      {"signed 0", "+00\n", Pass(0)},
      {"negative count", "-3\n1 3 1 4 1 5\n", Pass(0)},
      // The count is read by the answer files' rules, carriage returns and all.
      {"the count split by a carriage return", "\r0\r2\n1 3 1 4 1 5\n1 3 3 5 5 1\n", Pass(2)},
      {"the count at the very end", "1", Fail("In solution 1 diagonal 1 is incorrect: 0-0")},
      {"more than the jury's count", kFull, Pass(2), 4, 1},
      {"n = 0", "1\n", Pass(1), 0, 1},
      {"n = 1", "1\n\n", Pass(1), 1, 1},
      {"n = 869, no solution", "0", Pass(0), 869, 12345},
  };
  for (const Case& c : cases) {
    ExpectEveryJudge(c.n, c.best, c.output, c.expect, c.label);
  }
}

TEST(JudgesTest, MissingOutputFile) {
  // testlib and CMS name the output file; a missing one is the checker's
  // verdict on it. (The Kattis validator reads standard input.)
  for (const File& output : {Missing(), Directory()}) {
    TempDir dir;
    dir.Write("in.txt", kInput);
    dir.Write("ans.txt", kBest);
    Place(dir, "out.txt", output);
    for (const TestlibPrograms& programs : kTestlibPrograms) {
      const ProcessResult result =
          RunTestlib(programs, dir, {"in.txt", "out.txt", "ans.txt"}, "no output");
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.err, "wrong answer Cannot open out.txt\n");
      EXPECT_EQ(result.out, "Cannot open out.txt\n");
    }
    for (const std::string& cms : {kCms, kCmsPassFail}) {
      const ProcessResult result = RunProgram(cms, {"in.txt", "ans.txt", "out.txt"}, dir.path());
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.out + result.err, "0.0\nCannot open out.txt\n");
    }
  }
}

// Runs every program on a test whose own files are at fault: each must
// report `fault` as its judge error and judge nothing.
void ExpectJudgeError(const TempDir& dir, const std::string& fault, const std::string& label) {
  for (const TestlibPrograms& programs : kTestlibPrograms) {
    const ProcessResult result = RunTestlib(programs, dir, {"in.txt", "out.txt", "ans.txt"}, label);
    EXPECT_EQ(result.exit_status, 3) << "testlib " << label;
    EXPECT_EQ(result.err, "FAIL " + fault + "\n") << "testlib " << label;
    EXPECT_EQ(result.out, fault + "\n") << "testlib " << label;
  }
  for (const bool scoring : {false, true}) {
    std::vector<std::string> args = {"in.txt", "ans.txt", "fb/"};
    if (scoring) args.push_back("score");
    const KattisRun run = RunKattis(dir, StdinFrom(dir, "out.txt"), args);
    EXPECT_EQ(run.process.exit_status, 1) << "kattis " << label;
    EXPECT_EQ(run.process.err, fault + "\n") << "kattis " << label;
    EXPECT_EQ(run.judge_message, fault + "\n") << "kattis " << label;
    EXPECT_EQ(run.score, std::nullopt) << "kattis " << label;
    EXPECT_EQ(run.team_message, std::nullopt) << "kattis " << label;
  }
  for (const std::string& cms : {kCms, kCmsPassFail}) {
    const ProcessResult result = RunProgram(cms, {"in.txt", "ans.txt", "out.txt"}, dir.path());
    EXPECT_EQ(result.exit_status, 1) << "cms " << label;
    EXPECT_EQ(result.out, "") << "cms " << label;
    EXPECT_EQ(result.err, fault + "\n") << "cms " << label;
  }
}

TEST(JudgesTest, JudgeSideFaults) {
  // The judge's own files are read strictly: the input's first token a whole
  // number from 0 to 869, the answer's a whole number from 1 to 2^31 - 1.
  const std::string not_n = ", not a task size from 0 to 869";
  const std::string not_count = ", not a solution count from 1 to 2147483647";
  struct Case {
    std::string label;
    File input = Contents(kInput);
    File answer = Contents(kBest);
    File output = Contents(kFull);
    std::string fault;
  };
  const Case cases[] = {
      {.label = "no input", .input = Missing(), .fault = "Cannot open the input file in.txt"},
      {.label = "input a directory",
       .input = Directory(),
       .fault = "Cannot open the input file in.txt"},
      {.label = "input unreadable",
       .input = Unreadable(),
       .fault = "Cannot read the input file in.txt"},
      {.label = "empty input",
       .input = Contents(""),
       .fault = "The input file in.txt is empty or blank: it holds no task size from 0 to 869"},
      {.label = "blank input",
       .input = Contents(" \r\n\t"),
       .fault = "The input file in.txt is empty or blank: it holds no task size from 0 to 869"},
      {.label = "3.5",
       .input = Contents("3.5\n"),
       .fault = "The input file in.txt starts with \"3.5\"" + not_n},
      {.label = "4x",
       .input = Contents("4x\n"),
       .fault = "The input file in.txt starts with \"4x\"" + not_n},
      {.label = "a sign",
       .input = Contents("+4\n"),
       .fault = "The input file in.txt starts with \"+4\"" + not_n},
      {.label = "n = -1",
       .input = Contents("-1\n"),
       .fault = "The input file in.txt starts with \"-1\"" + not_n},
      {.label = "n = 870",
       .input = Contents("870\n"),
       .fault = "The input file in.txt starts with \"870\"" + not_n},
      {.label = "n past 2^31",
       .input = Contents("99999999999"),
       .fault = "The input file in.txt starts with \"99999999999\"" + not_n},
      {.label = "control and high bytes",
       .input = Contents("4\x01\x80\"\\"),
       .fault = "The input file in.txt starts with \"4\\x01\\x80\\x22\\x5C\"" + not_n},
      {.label = "a long token",
       .input = Contents(std::string(100, '7')),
       .fault = "The input file in.txt starts with \"" + std::string(24, '7') + "...\"" + not_n},
      {.label = "a word",
       .input = Contents("n = 4\n"),
       .fault = "The input file in.txt starts with \"n\"" + not_n},
      {.label = "no answer", .answer = Missing(), .fault = "Cannot open the answer file ans.txt"},
      {.label = "answer a directory",
       .answer = Directory(),
       .fault = "Cannot open the answer file ans.txt"},
      {.label = "answer unreadable",
       .answer = Unreadable(),
       .fault = "Cannot read the answer file ans.txt"},
      {.label = "empty answer",
       .answer = Contents(""),
       .fault = "The answer file ans.txt is empty or blank: it holds no solution count from 1 to "
                "2147483647"},
      {.label = "best 0",
       .answer = Contents("0\n"),
       .fault = "The answer file ans.txt starts with \"0\"" + not_count},
      {.label = "negative best",
       .answer = Contents("-5\n"),
       .fault = "The answer file ans.txt starts with \"-5\"" + not_count},
      {.label = "best 2^31",
       .answer = Contents("2147483648\n"),
       .fault = "The answer file ans.txt starts with \"2147483648\"" + not_count},
      {.label = "answer with a label",
       .answer = Contents("best: 2\n"),
       .fault = "The answer file ans.txt starts with \"best:\"" + not_count},
      {.label = "answer 2x",
       .answer = Contents("2x\n"),
       .fault = "The answer file ans.txt starts with \"2x\"" + not_count},
      {.label = "output unreadable",
       .output = Unreadable(),
       .fault = "Cannot read the output file out.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Place(dir, "in.txt", c.input);
    Place(dir, "ans.txt", c.answer);
    Place(dir, "out.txt", c.output);
    if (c.output.kind == File::Kind::kUnreadable) {
      // The Kattis validator reads standard input, which cannot be made
      // unreadable this way; the directory stands in for it there.
      for (const TestlibPrograms& programs : kTestlibPrograms) {
        const ProcessResult result =
            RunTestlib(programs, dir, {"in.txt", "out.txt", "ans.txt"}, c.label);
        EXPECT_EQ(result.exit_status, 3) << c.label;
        EXPECT_EQ(result.err, "FAIL " + c.fault + "\n") << c.label;
      }
      for (const std::string& cms : {kCms, kCmsPassFail}) {
        const ProcessResult result = RunProgram(cms, {"in.txt", "ans.txt", "out.txt"}, dir.path());
        EXPECT_EQ(result.exit_status, 1) << c.label;
        EXPECT_EQ(result.err, c.fault + "\n") << c.label;
      }
      Place(dir, "out.txt", Directory());
      const KattisRun run = RunKattis(dir, StdinFrom(dir, "out.txt"));
      EXPECT_EQ(run.process.exit_status, 1) << c.label;
      EXPECT_EQ(run.process.err, "Cannot read the output on standard input\n") << c.label;
      continue;
    }
    ExpectJudgeError(dir, c.fault, c.label);
  }
}

TEST(JudgesTest, WhatTheJudgeSideMayHold) {
  // Whatever follows the first token is not read; leading zeros, blanks and
  // line ends of either kind are fine; a lone carriage return ends a token.
  struct Case {
    std::string label;
    std::string input;
    std::string answer;
    int32_t best;
  };
  const Case cases[] = {
      {"CR LF line ends", "4\r\n", "2\r\n2 6 2 4 4 6\r\n", 2},
      {"leading blanks and zeros", "\n\t 0004 junk", "  02 and more", 2},
      {"the problem's other data after n", "4 7 8 9\n", "2", 2},
      {"1, a carriage return, 2 is n = 1", "1\r2", "1", 1},
      {"a count far above n's", "4", "999999", 999999},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("in.txt", c.input);
    dir.Write("ans.txt", c.answer);
    const bool triangle = c.input == "1\r2";
    dir.Write("out.txt", triangle ? "1\n" : kPartial);
    ExpectEveryJudge(dir, c.best, Pass(1), c.label);
  }
}

TEST(JudgeTestlibTest, ResultFileAndArguments) {
  const std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
  const std::string odd = "a&b<\"c\">\n.txt";  // a missing input with markup in its name
  struct Case {
    std::string label;
    std::vector<std::string> args;
    int exit_status;
    std::string err;
    std::optional<std::string> result;  // res.txt afterwards
    // The same for the pass-fail program, where it differs.
    std::optional<int> pass_fail_exit_status{};
    std::optional<std::string> pass_fail_result{};
  };
  const std::string usage = " [--ejudge] INPUT OUTPUT ANSWER [RESULT-FILE [-appes]]";
  const Case cases[] = {
      {"plain result file",
       {"in.txt", "out.txt", "ans.txt", "res.txt"},
       7,
       "",
       "2",
       0,
       "2 of 2 solutions"},
      {"-appes",
       {"in.txt", "out.txt", "ans.txt", "res.txt", "-appes"},
       7,
       "",
       xml + "<result outcome = \"points\" points = \"2.0\">2</result>\n",
       0,
       xml + "<result outcome = \"accepted\">2 of 2 solutions</result>\n"},
      {"-appes, partial",
       {"in.txt", "part.txt", "ans.txt", "res.txt", "-appes"},
       7,
       "",
       xml + "<result outcome = \"points\" points = \"1.0\">1</result>\n",
       1,
       xml + "<result outcome = \"wrong-answer\">1 of 2 solutions</result>\n"},
      {"-APPES, wrong answer",
       {"in.txt", "eq.txt", "ans.txt", "res.txt", "-APPES"},
       1,
       "",
       xml + "<result outcome = \"wrong-answer\">Solutions 1 and 2 are equivalent</result>\n"},
      {"plain, FAIL",
       {odd, "out.txt", "ans.txt", "res.txt"},
       3,
       "FAIL Cannot open the input file " + odd + "\n",
       "Cannot open the input file " + odd},
      {"-appes, FAIL escaped",
       {odd, "out.txt", "ans.txt", "res.txt", "-appes"},
       3,
       "FAIL Cannot open the input file " + odd + "\n",
       xml + "<result outcome = \"fail\">Cannot open the input file "
             "a&amp;b&lt;&quot;c&quot;&gt;..txt</result>\n"},
      {"result file cannot be written",
       {"in.txt", "out.txt", "ans.txt", "no/res.txt"},
       3,
       "FAIL Cannot write the result file no/res.txt\n",
       std::nullopt},
  };
  for (const TestlibPrograms& programs : kTestlibPrograms) {
    for (const Case& c : cases) {
      TempDir dir;
      dir.Write("in.txt", kInput);
      dir.Write("out.txt", kFull);
      dir.Write("part.txt", kPartial);
      dir.Write("eq.txt", kEquivalent);
      dir.Write("ans.txt", kBest);
      const std::string label = c.label + (programs.pass_fail ? ", pass-fail" : "");
      const ProcessResult result = RunTestlib(programs, dir, c.args, label);
      const bool differs = programs.pass_fail && c.pass_fail_exit_status;
      EXPECT_EQ(result.exit_status, differs ? *c.pass_fail_exit_status : c.exit_status) << label;
      EXPECT_EQ(result.err, c.err) << label;
      EXPECT_EQ(ReadIfAny(dir.path() + "/res.txt"), differs ? c.pass_fail_result : c.result)
          << label;
    }
    // Wrong arguments: a FAIL with the usage line, and nothing judged.
    const std::string name =
        programs.pass_fail ? "polygon-judge-testlib-pass-fail" : "polygon-judge-testlib";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"in.txt", "out.txt"},
          std::vector<std::string>{"in.txt", "out.txt", "ans.txt", "res.txt", "-appes", "x"},
          std::vector<std::string>{"in.txt", "out.txt", "ans.txt", "res.txt", "-xml"},
          std::vector<std::string>{"--help", "out.txt"}}) {
      TempDir dir;
      const ProcessResult result = RunTestlib(programs, dir, args, "usage");
      EXPECT_EQ(result.exit_status, 3) << args.size();
      EXPECT_EQ(result.err, "FAIL Usage: " + name + usage + "\n") << args.size();
    }
  }
}

TEST(JudgeTestlibTest, ScoresAboveWhatTestlibTakes) {
  // testlib takes at most 10^6 points: a scoring test whose best is more is
  // a FAIL before the output is read; in pass-fail mode it is no matter.
  for (const int32_t best : {1000000, 1000001}) {
    TempDir dir;
    dir.Write("in.txt", kInput);
    dir.Write("ans.txt", std::to_string(best) + "\n");
    dir.Write("out.txt", kFull);
    const std::string label = "best " + std::to_string(best);
    ProcessResult scoring =
        RunTestlib(kTestlibPrograms[0], dir, {"in.txt", "out.txt", "ans.txt"}, label);
    if (best == 1000000) {
      EXPECT_EQ(scoring.exit_status, 7) << label;
      EXPECT_EQ(scoring.err, "points 2\n") << label;
    } else {
      EXPECT_EQ(scoring.exit_status, 3) << label;
      EXPECT_EQ(scoring.err,
                "FAIL The solution count 1000001 in the answer file ans.txt is above 1000000, "
                "the most points testlib takes: judge this test pass-fail\n")
          << label;
    }
    ProcessResult pass_fail =
        RunTestlib(kTestlibPrograms[1], dir, {"in.txt", "out.txt", "ans.txt"}, label);
    EXPECT_EQ(pass_fail.exit_status, 1) << label;
    EXPECT_EQ(pass_fail.err, "wrong answer " + Solutions(2, best) + "\n") << label;
  }
}

TEST(JudgeKattisTest, FlagsAndFeedbackDirectory) {
  const std::string usage =
      "Usage: polygon-judge-kattis INPUT ANSWER FEEDBACK-DIR [score] < OUTPUT\n";
  auto fresh = [] {
    auto dir = std::make_unique<TempDir>();
    dir->Write("in.txt", kInput);
    dir->Write("out.txt", kFull);
    dir->Write("ans.txt", kBest);
    return dir;
  };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"in.txt", "ans.txt", "fb", "score", "score"},
        std::vector<std::string>{"in.txt", "ans.txt", "fb/", "case_sensitive", "score",
                                 "float_tolerance", "1e-6", "space_change_sensitive"}}) {
    // The feedback directory's final separator may be missing; the flag
    // may come twice; the default validator's flags (which BAPCtools passes
    // when it checks answer files) change nothing.
    auto dir = fresh();
    KattisRun run = RunKattis(*dir, StdinFrom(*dir, "out.txt"), args);
    EXPECT_EQ(run.process.exit_status, 42);
    EXPECT_EQ(run.score, "2\n");
    EXPECT_EQ(run.judge_message, "2\nOK\n2 of 2 solutions\n");
  }
  {
    auto dir = fresh();
    dir->Write("out.txt", kPartial);
    KattisRun run =
        RunKattis(*dir, StdinFrom(*dir, "out.txt"),
                  {"in.txt", "ans.txt", "fb/", "case_sensitive", "space_change_sensitive"});
    EXPECT_EQ(run.process.exit_status, 43) << "still pass-fail";
    EXPECT_EQ(run.score, std::nullopt);
  }
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"Score"}, std::vector<std::string>{"score", "pass_fail"},
        std::vector<std::string>{"float_tolerance", "score", "scoring"}}) {
    // Any other flag is a judge error that names it, so that a misspelt
    // flag cannot pass for the default.
    auto dir = fresh();
    std::vector<std::string> args = {"in.txt", "ans.txt", "fb/"};
    args.insert(args.end(), flags.begin(), flags.end());
    KattisRun run = RunKattis(*dir, StdinFrom(*dir, "out.txt"), args);
    const std::string& bad = flags.size() == 3     ? flags[2]
                             : flags[0] == "score" ? flags[1]
                                                   : flags[0];
    const std::string fault = "Unknown validator flag \"" + bad +
                              "\": the only flag is \"score\" (scoring), none is pass-fail\n";
    EXPECT_EQ(run.process.exit_status, 1) << bad;
    EXPECT_EQ(run.process.err, fault) << bad;
    EXPECT_EQ(run.judge_message, fault) << bad;
    EXPECT_EQ(run.score, std::nullopt) << bad;
  }
  {
    // The messages are appended to, as over several passes.
    auto dir = fresh();
    std::filesystem::create_directories(dir->path() + "/fb");
    dir->Write("fb/judgemessage.txt", "earlier\n");
    dir->Write("fb/teammessage.txt", "before\n");
    KattisRun run;
    run.process =
        RunProgram(kKattis, {"in.txt", "ans.txt", "fb/"}, dir->path(), StdinFrom(*dir, "out.txt"));
    EXPECT_EQ(run.process.exit_status, 42);
    EXPECT_EQ(ReadIfAny(dir->path() + "/fb/judgemessage.txt"),
              "earlier\n2\nOK\n2 of 2 solutions\n");
    EXPECT_EQ(ReadIfAny(dir->path() + "/fb/teammessage.txt"), "before\n2 of 2 solutions\n");
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"in.txt", "ans.txt"},
        std::vector<std::string>{"--version", "ans.txt"}}) {
    auto dir = fresh();
    KattisRun run = RunKattis(*dir, StdinFrom(*dir, "out.txt"), args);
    EXPECT_EQ(run.process.exit_status, 1) << args.size();
    EXPECT_EQ(run.process.err, usage) << args.size();
    EXPECT_EQ(run.score, std::nullopt) << args.size();
  }
  {
    auto dir = fresh();
    KattisRun run = RunKattis(*dir, StdinFrom(*dir, "out.txt"), {"in.txt", "ans.txt", "missing/"});
    EXPECT_EQ(run.process.exit_status, 1);
    EXPECT_EQ(run.process.err, "The feedback directory missing/ is not a directory\n");
  }
  for (const std::string blocked : {"score.txt", "teammessage.txt", "judgemessage.txt"}) {
    // A feedback file cannot be created: the verdict must not stand, and the
    // fault is added to the judge message when that can be written.
    auto dir = fresh();
    KattisRun run;
    std::filesystem::create_directories(dir->path() + "/fb/" + blocked);
    if (blocked != "judgemessage.txt") dir->Write("fb/judgemessage.txt", kEarlierJudgeMessage);
    run.process = RunProgram(kKattis, {"in.txt", "ans.txt", "fb/", "score"}, dir->path(),
                             StdinFrom(*dir, "out.txt"));
    const std::string fault = "Cannot write fb/" + blocked + "\n";
    EXPECT_EQ(run.process.exit_status, 1) << blocked;
    EXPECT_EQ(run.process.err, fault) << blocked;
    if (blocked != "judgemessage.txt") {
      EXPECT_EQ(ReadIfAny(dir->path() + "/fb/judgemessage.txt"), kEarlierJudgeMessage + fault)
          << blocked;
    }
  }
  {
    // With descriptor 0 closed, the input file opened first must not be
    // judged as the output.
    auto dir = fresh();
    ProcessOptions options;
    options.close_stdin = true;
    KattisRun run = RunKattis(*dir, options);
    EXPECT_EQ(run.process.exit_status, 1);
    EXPECT_EQ(run.process.err, "No output: standard input is closed\n");
    EXPECT_EQ(run.score, std::nullopt);
  }
}

TEST(JudgeCmsTest, Arguments) {
  TempDir dir;
  for (const std::string& cms : {kCms, kCmsPassFail}) {
    const std::string usage = "Usage: polygon-judge-cms" +
                              std::string(cms == kCms ? "" : "-pass-fail") +
                              " INPUT CORRECT-OUTPUT USER-OUTPUT\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"in.txt", "ans.txt"},
          std::vector<std::string>{"in.txt", "ans.txt", "out.txt", "x"},
          std::vector<std::string>{"--help", "x"}}) {
      ProcessResult result = RunProgram(cms, args, dir.path());
      EXPECT_EQ(result.exit_status, 1) << args.size();
      EXPECT_EQ(result.out, "") << args.size();
      EXPECT_EQ(result.err, usage) << args.size();
    }
  }
}

TEST(JudgesTest, HelpAndVersion) {
  // --help and --version, as the only argument, print to standard output
  // and exit 0: the usage line first, as help2man reads it; 1 when the text
  // cannot be written (judge_input.h).
  struct Program {
    std::string path;
    std::string name;
  };
  const Program programs[] = {
      {JUDGE_TESTLIB_BINARY, "polygon-judge-testlib"},
      {JUDGE_TESTLIB_PASS_FAIL_BINARY, "polygon-judge-testlib-pass-fail"},
      {SINGLE_FILE_TESTLIB_BINARY, "polygon-judge-testlib"},
      {SINGLE_FILE_TESTLIB_PASS_FAIL_BINARY, "polygon-judge-testlib-pass-fail"},
      {JUDGE_KATTIS_BINARY, "polygon-judge-kattis"},
      {JUDGE_CMS_BINARY, "polygon-judge-cms"},
      {JUDGE_CMS_PASS_FAIL_BINARY, "polygon-judge-cms-pass-fail"},
  };
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  ProcessOptions full;
  full.stdout_file = "/dev/full";
  for (const Program& program : programs) {
    TempDir dir;
    const ProcessResult help = RunProgram(program.path, {"--help"}, dir.path());
    EXPECT_EQ(help.exit_status, 0) << program.path;
    EXPECT_EQ(help.err, "") << program.path;
    EXPECT_EQ(help.out.rfind("Usage: " + program.name + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\n\nOptions:\n  "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("\n\nExit status:\n  "), std::string::npos) << help.out;
    const ProcessResult version = RunProgram(program.path, {"--version"}, dir.path());
    EXPECT_EQ(version.exit_status, 0) << program.path;
    EXPECT_EQ(version.out, VersionText(program.name)) << program.path;
    EXPECT_EQ(version.err, "") << program.path;
    // A text that cannot be written is exit status 1, quietly.
    for (const std::string flag : {"--help", "--version"}) {
      const ProcessResult failed = RunProgram(program.path, {flag}, dir.path(), full);
      EXPECT_EQ(failed.exit_status, 1) << program.path << " " << flag << " > /dev/full";
      EXPECT_EQ(failed.err, "") << program.path << " " << flag << " > /dev/full";
    }
  }
}

// What the checker makes of junk, from the plain model's verdict and the
// reference reading of its first number.
Expect ExpectOfJunk(const std::string& contents, const std::string& verdict) {
  testing::ReferenceTokenizer tokenizer(contents);
  int32_t count = 0;
  if (!tokenizer.Read(count)) return NoCount();
  const size_t end = verdict.find('\n');
  const std::string second = verdict.substr(end + 1, verdict.size() - end - 2);
  if (second == "OK") return Pass(std::max(std::stoi(verdict.substr(0, end)), 0));
  return Fail(second);
}

TEST(JudgesEndToEndTest, JunkGetsAContestantVerdict) {
  for (const testing::JunkCase& c : testing::JunkCases()) {
    ExpectEveryJudge(4, 2, c.contents, ExpectOfJunk(c.contents, c.verdict), c.what);
  }
  for (const testing::RandomJunk& file : testing::RandomJunkFiles()) {
    ExpectEveryJudge(
        *TaskSizeFromName(file.name), 1000, file.contents,
        ExpectOfJunk(file.contents, testing::PlainRunOnBytes(file.name, file.contents)),
        "random bytes " + file.name);
  }
}

// The best answer file's first `count` solutions: the count, then its lines.
std::string Prefix(const std::string& best_file, int count) {
  std::istringstream lines(best_file);
  std::string line;
  std::getline(lines, line);
  std::string prefix = std::to_string(count) + "\n";
  for (int i = 0; i < count && std::getline(lines, line); ++i) prefix += line + "\n";
  return prefix;
}

TEST(JudgesEndToEndTest, BestFilesAndTheirPrefixes) {
  struct Case {
    int32_t n;
    int32_t best;  // what `polygon-classes N` prints
    int prefix;
  };
  const Case cases[] = {{4, 2, 1}, {18, 5901, 2000}};
  for (const Case& c : cases) {
    const std::string label = "n = " + std::to_string(c.n);
    TempDir dir;
    ProcessResult classes =
        RunProgram(CLASSES_BINARY, {std::to_string(c.n), "ans.txt"}, dir.path());
    ASSERT_EQ(classes.out, std::to_string(c.best) + "\n") << label;
    const std::string best_file = *ReadIfAny(dir.path() + "/ans.txt");
    dir.Write("in.txt", std::to_string(c.n) + "\n");
    dir.Write("out.txt", best_file);
    ExpectEveryJudge(dir, c.best, Pass(c.best), label + ", the best file");
    dir.Write("out.txt", Prefix(best_file, c.prefix));
    ExpectEveryJudge(dir, c.best, Pass(c.prefix), label + ", a prefix");
  }
}

// The address space for a run of `program` that must run out of memory on
// the test of 20000 solutions of n = 99: the least in which it gives the
// same result on one solution (args and options as `one` lays them out) as
// with no limit, and 1 MiB more. The index of 20000 rows of 99 shapes alone
// takes 4 MB beyond it, whatever the program and its libraries take to
// start.
size_t LimitToRunOut(const std::string& program, const std::vector<std::string>& args,
                     const TempDir& dir, const ProcessOptions& options) {
  const ProcessResult unlimited = RunProgram(program, args, dir.path(), options);
  const size_t least = testing::LeastAddressSpace(
      program, args, dir.path(), options,
      [&](const ProcessResult& run) { return Describe(run) == Describe(unlimited); });
  EXPECT_NE(least, 0u) << program;
  return least + (1 << 20);
}

TEST(JudgesEndToEndTest, RunningOutOfMemoryIsAWrongAnswer) {
  if (testing::kUnderSanitizer) GTEST_SKIP() << "needs a small address space";
  TempDir dir;
  dir.Write("in.txt", "99\n");
  dir.Write("ans.txt", "20000\n");
  dir.Write("out.txt", tools::AnswerFileText(tools::DistinctRandomTriangulations(99, 20000, 1)));
  dir.Write("ans1.txt", "1\n");
  dir.Write("one.txt", tools::AnswerFileText(tools::DistinctRandomTriangulations(99, 1, 1)));
  const std::string reason = "The checker ran out of memory";

  for (const TestlibPrograms& programs : kTestlibPrograms) {
    for (const std::string& program : {programs.program, programs.single_file}) {
      ProcessResult testlib = RunProgram(program, {"in.txt", "out.txt", "ans.txt"}, dir.path());
      EXPECT_EQ(testlib.err,
                programs.pass_fail ? "ok 20000 of 20000 solutions\n" : "points 20000\n")
          << program << ", no limit";
      ProcessOptions limited;
      limited.address_space = LimitToRunOut(program, {"in.txt", "one.txt", "ans1.txt"}, dir, {});
      testlib = RunProgram(program, {"in.txt", "out.txt", "ans.txt"}, dir.path(), limited);
      EXPECT_EQ(testlib.exit_status, 1) << program;
      EXPECT_EQ(testlib.err, "wrong answer " + reason + "\n") << program;
    }
  }

  std::filesystem::create_directories(dir.path() + "/fb");
  ProcessOptions limited = StdinFrom(dir, "out.txt");
  limited.address_space = LimitToRunOut(kKattis, {"in.txt", "ans1.txt", "fb/", "score"}, dir,
                                        StdinFrom(dir, "one.txt"));
  KattisRun kattis = RunKattis(dir, limited, {"in.txt", "ans.txt", "fb/", "score"});
  EXPECT_EQ(kattis.process.exit_status, 43);
  EXPECT_EQ(kattis.judge_message, "0\n" + reason + "\n");

  for (const std::string& cms : {kCms, kCmsPassFail}) {
    ProcessOptions cms_limited;
    cms_limited.address_space = LimitToRunOut(cms, {"in.txt", "ans1.txt", "one.txt"}, dir, {});
    ProcessResult result =
        RunProgram(cms, {"in.txt", "ans.txt", "out.txt"}, dir.path(), cms_limited);
    EXPECT_EQ(result.exit_status, 0) << cms;
    EXPECT_EQ(result.out + result.err, "0.0\n" + reason + "\n") << cms;
  }
}

}  // namespace
}  // namespace checker
