// The files the programs write, by runs of the built binaries in a temporary
// directory: each replaces what its file held. Run again in the same
// directory, or over a longer stale file, a program leaves exactly what its
// first run left in an empty directory, never two documents in one file or
// a stale line after its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/test_support.h"

namespace checker {
namespace {

using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProgram;
using testing::TempDir;

std::optional<std::string> ReadIfAny(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

std::string ReadExample(const std::string& name) {
  return *ReadIfAny(CHECKER_SOURCE_DIR "/examples/" + name);
}

// Whether the file at `path` holds exactly `expected`; on a difference, its
// size and where it starts, not a whole report.
::testing::AssertionResult Holds(const std::string& path, const std::string& expected) {
  const std::optional<std::string> text = ReadIfAny(path);
  if (!text) return ::testing::AssertionFailure() << path << " is gone";
  if (*text == expected) return ::testing::AssertionSuccess();
  size_t same = 0;
  while (same < text->size() && same < expected.size() && (*text)[same] == expected[same]) ++same;
  return ::testing::AssertionFailure() << path << " holds " << text->size() << " bytes, not the "
                                       << expected.size() << " of one run; they differ from byte "
                                       << same << " on: \"" << text->substr(same, 60) << "\"";
}

std::string Describe(const ProcessResult& result) {
  return "exit " + std::to_string(result.exit_status) + ", out \"" + result.out + "\", err \"" +
         result.err + "\"";
}

TEST(WrittenFilesTest, EveryProgramReplacesTheFileItWrites) {
  // A hexagon's test for the judges: its best answer file, and an output
  // with one of its two classes.
  const std::vector<std::pair<std::string, std::string>> judge_test = {
      {"in.txt", "4\n"},
      {"ans.txt", "2\n2 6 2 4 4 6\n2 6 3 6 4 6\n"},
      {"out.txt", "1\n1 3 1 4 1 5\n"},
  };
  struct Case {
    std::string label;
    std::string program;
    std::vector<std::string> args;
    std::string written;  // the file the program writes, in the directory
    std::vector<std::pair<std::string, std::string>> files{};
    std::string stdin_file{};  // in the directory; empty for none
  };
  std::vector<Case> cases = {
      {"explain --html, many problems",
       EXPLAIN_BINARY,
       {"--html", "r.html", "--", "Q07.txt"},
       "r.html",
       {{"Q07.txt", ReadExample("Q07.txt")}}},
      {"explain --html, a pass",
       EXPLAIN_BINARY,
       {"--html", "r.html", "Q04.txt"},
       "r.html",
       {{"Q04.txt", ReadExample("Q04.txt")}}},
      {"polygon-classes 4 f", CLASSES_BINARY, {"4", "f"}, "f"},
      {"polygon-classes 9 f", CLASSES_BINARY, {"9", "f"}, "f"},
      {"kattis score.txt",
       JUDGE_KATTIS_BINARY,
       {"in.txt", "ans.txt", "fb/", "score"},
       "fb/score.txt",
       judge_test,
       "out.txt"},
  };
  for (const auto& [program, twin] :
       {std::pair{JUDGE_TESTLIB_BINARY, SINGLE_FILE_TESTLIB_BINARY},
        std::pair{JUDGE_TESTLIB_PASS_FAIL_BINARY, SINGLE_FILE_TESTLIB_PASS_FAIL_BINARY}}) {
    for (const std::string binary : {program, twin}) {
      const std::vector<std::string> plain = {"in.txt", "out.txt", "ans.txt", "res.txt"};
      std::vector<std::string> appes = plain;
      appes.push_back("-appes");
      cases.push_back({"testlib result file " + binary, binary, plain, "res.txt", judge_test});
      cases.push_back(
          {"testlib -appes result file " + binary, binary, appes, "res.txt", judge_test});
    }
  }

  for (const Case& c : cases) {
    TempDir dir;
    for (const auto& [name, contents] : c.files) dir.Write(name, contents);
    std::filesystem::create_directories(dir.path() + "/fb");
    ProcessOptions options;
    if (!c.stdin_file.empty()) options.stdin_file = dir.path() + "/" + c.stdin_file;
    const std::string path = dir.path() + "/" + c.written;

    const ProcessResult first = RunProgram(c.program, c.args, dir.path(), options);
    const std::optional<std::string> once = ReadIfAny(path);
    ASSERT_TRUE(once && !once->empty()) << c.label << ": " << Describe(first);

    const ProcessResult second = RunProgram(c.program, c.args, dir.path(), options);
    EXPECT_EQ(Describe(second), Describe(first)) << c.label;
    EXPECT_TRUE(Holds(path, *once)) << c.label << ", run twice";

    // Longer than what the program writes, so that writing over it in place
    // would leave its end.
    dir.Write(c.written, *once + "a stale line from before\n" + *once);
    const ProcessResult over_stale = RunProgram(c.program, c.args, dir.path(), options);
    EXPECT_EQ(Describe(over_stale), Describe(first)) << c.label;
    EXPECT_TRUE(Holds(path, *once)) << c.label << ", over a stale file";
  }
}

}  // namespace
}  // namespace checker
