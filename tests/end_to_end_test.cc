// Runs of the built checker binary on answer files in a temporary directory:
// the whole standard output, an empty standard error and exit status 0.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/plain_checker.h"
#include "testing/test_support.h"
#include "tests/junk_battery.h"
#include "tools/answer_files.h"

namespace checker {
namespace {

using testing::ProcessResult;
using testing::RunProgram;
using testing::TempDir;

void ExpectRun(const TempDir& dir, const std::vector<std::string>& args,
               const std::string& expected, const std::string& label) {
  ProcessResult result = RunProgram(CHECKER_BINARY, args, dir.path());
  EXPECT_EQ(result.out, expected) << label;
  EXPECT_EQ(result.err, "") << label;
  EXPECT_EQ(result.exit_status, 0) << label;
}

TEST(EndToEndTest, Usage) {
  TempDir dir;
  const std::string usage = "Argument error \nUsage: Qnn.checker.exe Qnn.txt \n";
  ExpectRun(dir, {}, usage, "no argument");
  ExpectRun(dir, {"Q04.txt", "Q05.txt"}, usage, "two arguments");
}

TEST(EndToEndTest, OpenFailures) {
  TempDir dir;
  ExpectRun(dir, {"Q04.txt"}, "0\nCannot open Q04.txt\n", "missing file");
  ExpectRun(dir, {"no such dir/Q 4.txt"}, "0\nCannot open no such dir/Q 4.txt\n",
            "missing file in a missing directory");
  dir.Write("Q04.txt/inside", "");
  ExpectRun(dir, {"Q04.txt"}, "0\nCannot open Q04.txt\n", "a directory");
  ExpectRun(dir, {""}, "0\nCannot open \n", "an empty name");
}

TEST(EndToEndTest, ShippedExample) {
  TempDir dir;
  ProcessResult result =
      RunProgram(CHECKER_BINARY, {CHECKER_SOURCE_DIR "/examples/Q04.txt"}, dir.path());
  EXPECT_EQ(result.out, "2\nOK\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
}

TEST(EndToEndTest, Verdicts) {
  struct Case {
    std::string name;
    std::string contents;
    std::string output;
  };
  const Case cases[] = {
      {"Q04.txt", "2\r\n1 3 1 4 1 5\r\n1 3 3 5 5 1\r\n", "2\nOK\n"},
      {"sub/Q04.txt", "2\n1 3 1 4 1 5\n2 4 2 5 2 6\n", "0\nSolutions 1 and 2 are equivalent\n"},
      {"Q05.txt", "1\n1 3 1 4 1 5\n", "0\nIn solution 1 diagonal 4 is incorrect: 0-0\n"},
      {"Q.txt", "1\n", "0\nCannot take the task size from the name Q.txt\n"},
      {"Q04.txt", "", "0\nOK\n"},
      {"Q04.txt", "-3\n", "-3\nOK\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write(c.name, c.contents);
    ExpectRun(dir, {c.name}, c.output, c.name + ": " + c.contents);
  }
}

TEST(EndToEndTest, NoStandardInput) {
  // The answer file then opens as descriptor 0, which is a file like any
  // other.
  TempDir dir;
  dir.Write("Q04.txt", "2\n1 3 1 4 1 5\n1 3 3 5 5 1\n");
  testing::ProcessOptions options;
  options.close_stdin = true;
  ProcessResult result = RunProgram(CHECKER_BINARY, {"Q04.txt"}, dir.path(), options);
  EXPECT_EQ(result.out, "2\nOK\n");
  EXPECT_EQ(result.exit_status, 0);
}

TEST(EndToEndTest, AFileThatOpensButCannotBeRead) {
  // Reading a process's memory at offset 0 fails with an I/O error.
  TempDir dir;
  ASSERT_EQ(::symlink("/proc/self/mem", (dir.path() + "/Q04.txt").c_str()), 0);
  ExpectRun(dir, {"Q04.txt"}, "0\nCannot read Q04.txt\n", "/proc/self/mem");
}

TEST(EndToEndTest, AClosedOutputDoesNotKillTheProcess) {
  TempDir dir;
  dir.Write("Q04.txt", "2\n1 3 1 4 1 5\n1 3 3 5 5 1\n");
  EXPECT_EQ(testing::RunWithClosedOutput(CHECKER_BINARY, {"Q04.txt"}, dir.path()), 0);
  EXPECT_EQ(testing::RunWithClosedOutput(CHECKER_BINARY, {}, dir.path()), 0);
}

TEST(EndToEndTest, RunningOutOfMemoryGetsAVerdict) {
  if (testing::kUnderSanitizer) GTEST_SKIP() << "needs a small address space";
  TempDir dir;
  const std::string file = tools::AnswerFileText(tools::DistinctRandomTriangulations(99, 20000, 1));
  dir.Write("Q99.txt", file);
  ExpectRun(dir, {"Q99.txt"}, "20000\nOK\n", "no limit");
  // The limit is the least address space in which the checker passes one
  // solution of the same size, and 1 MiB more: the index of 20000 rows of
  // 99 shapes alone takes 4 MB beyond it, whatever the program and its
  // libraries take to start.
  dir.Write("one/Q99.txt", tools::AnswerFileText(tools::DistinctRandomTriangulations(99, 1, 1)));
  const size_t least =
      testing::LeastAddressSpace(CHECKER_BINARY, {"Q99.txt"}, dir.path() + "/one", {},
                                 [](const ProcessResult& run) { return run.out == "1\nOK\n"; });
  ASSERT_NE(least, 0u);
  ProcessResult result = RunProgram(CHECKER_BINARY, {"Q99.txt"}, dir.path(), least + (1 << 20));
  EXPECT_EQ(result.out, "0\nThe checker ran out of memory\n") << "limit " << least + (1 << 20);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
}

TEST(EndToEndTest, JunkGetsACleanVerdict) {
  for (const testing::JunkCase& c : testing::JunkCases()) {
    TempDir dir;
    dir.Write("Q04.txt", c.contents);
    ExpectRun(dir, {"Q04.txt"}, c.verdict, c.what);
  }
  for (const testing::RandomJunk& file : testing::RandomJunkFiles()) {
    TempDir dir;
    dir.Write(file.name, file.contents);
    ExpectRun(dir, {file.name}, testing::PlainRunOnBytes(file.name, file.contents),
              "random bytes " + file.name);
  }
}

}  // namespace
}  // namespace checker
