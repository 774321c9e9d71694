/*
 * Tests the checker from its file name and arguments to the exact text it prints. The first tests
 * turn names into task sizes and back; the others compare whole outputs, and for command-line runs
 * also how often the sink was flushed. No real file is opened: RunArgs passes RunChecker an opener
 * over bytes in memory, and the later tests hand bytes or a source to the answer-file check. Two
 * sources add what plain memory cannot show: ClosingSource writes to the same sink as the checker,
 * so the order of closing and verdict becomes visible, and FailingSource reports an error where
 * its bytes run out.
 */
#include "checker/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/byte_source.h"
#include "checker/output_sink.h"
#include "checker/records.h"
#include "checker/task_name.h"
#include "testing/test_support.h"

namespace checker {
namespace {

using testing::RunOnBytes;

// The size is 10 * a + b - 528, where a and b are the sixth- and fifth-last characters as signed
// bytes; 528 is 11 * 48, which cancels the two '0' codes. "Q04.txt" gives 10 * 48 + 52 - 528 = 4.
// The characters need not be digits, and neither the extension nor a directory in front matters. A
// negative result or a name shorter than six characters gives no size.
TEST(TaskSizeFromNameTest, TakesTheSixthAndFifthLastCharacters) {
  struct Case {
    std::string name;
    std::optional<int32_t> n;
  };
  const Case cases[] = {
      {"Q04.txt", 4},
      {"Q00.txt", 0},
      {"Q17.txt", 17},
      {"0A.txt", 17},  // 10 * 48 + 65 - 528
      {"Q13.TXT", 13},
      {"13.abc", 13},
      {"dir/sub/Q05.txt", 5},
      {"/tmp/Q99.dat", 99},
      {"Q04.txtx", 38},  // 10 * 52 + 46 - 528:  // the extension must be four characters long
      {"QK8.txt", 278},
      {"ab.txt", 540},
      {"Q\x7f\x7f.txt", 869},
      {"Q 0.txt", std::nullopt},  // 10 * 32 + 48 - 528 < 0
      {"Q-1.txt", std::nullopt},  // 10 * 45 + 49 - 528 < 0
      {"Q\x80"
       "0.txt",
       std::nullopt},                // byte 128 counts as -128
      {"Q0\xff.txt", std::nullopt},  // 480 - 1 - 528 < 0
      {"4.txt", std::nullopt},       // five characters: no sixth-last
      {"", std::nullopt},
      {"04.txt", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TaskSizeFromName(c.name), c.n) << c.name;
  }
}

TEST(TaskNameTest, EverySizeRoundTrips) {
  for (int32_t n = 0; n <= kMaxTaskSize; ++n) {
    const std::string name = TaskName(n);
    ASSERT_EQ(TaskSizeFromName(name), n) << "n = " << n << ": " << name;
    ASSERT_EQ(name.substr(name.size() - 4), ".txt") << name;
  }
  // Past 99 the tens character runs beyond '9' while the formula stays the same: "K8" is 10 * 75 +
  // 56 - 528 = 278. Two bytes of 127 give 10 * 127 + 127 - 528 = 869.
  EXPECT_EQ(TaskName(0), "Q00.txt");
  EXPECT_EQ(TaskName(7), "Q07.txt");
  EXPECT_EQ(TaskName(99), "Q99.txt");
  EXPECT_EQ(TaskName(278), "QK8.txt");
  EXPECT_EQ(TaskName(869), "Q\x7f\x7f.txt");
}

// Runs the whole checker on `args` and returns its output. Every path opens to the same
// `file_contents`, so only the name's characters can change the result. `flushes` and `opens` may
// be null when a test has no use for them.
std::string RunArgs(const std::vector<std::string>& args, const std::string& file_contents,
                    int* flushes = nullptr, int* opens = nullptr) {
  StringSink out;
  int open_count = 0;
  RunChecker(
      args,
      [&](const std::string&) -> std::unique_ptr<ByteSource> {
        ++open_count;
        return std::make_unique<MemorySource>(file_contents);
      },
      out);
  if (flushes) *flushes = out.flushes();
  if (opens) *opens = open_count;
  return out.text();
}

TEST(RunCheckerTest, UsageWhenTheArgumentCountIsNotOne) {
  const std::string usage = "Argument error \nUsage: Qnn.checker.exe Qnn.txt \n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"Q04.txt", "Q05.txt"},
        std::vector<std::string>{"a", "b", "c"}}) {
    // Starts at -1, so that the expected 0 can only come from the run itself.
    int flushes = -1;
    int opens = -1;
    EXPECT_EQ(RunArgs(args, "1\n1 3 1 4 1 5\n", &flushes, &opens), usage) << args.size();
    EXPECT_EQ(flushes, 0) << "the usage texts are not flushed";
    EXPECT_EQ(opens, 0) << "nothing is opened";
  }
}

TEST(RunCheckerTest, OpenFailureRepeatsTheArgument) {
  StringSink out;
  // The name does give a task size, 4, so the verdict comes from the null source and not from the
  // name. The space shows that the argument is repeated whole.
  const std::vector<std::string> args = {"dir/no such Q04.txt"};
  RunChecker(
      args, [](const std::string&) { return nullptr; }, out);
  EXPECT_EQ(out.text(), "0\nCannot open dir/no such Q04.txt\n");
  EXPECT_EQ(out.flushes(), 2);
}

TEST(RunCheckerTest, EveryVerdictLineIsFlushed) {
  int flushes = 0;
  EXPECT_EQ(RunArgs({"Q04.txt"}, "1\n1 3 1 4 1 5\n", &flushes), "1\nOK\n");
  EXPECT_EQ(flushes, 2);
  EXPECT_EQ(RunArgs({"Q04.txt"}, "1\n1 2 1 4 1 5\n", &flushes),
            "0\nIn solution 1 diagonal 1 is incorrect: 1-2\n");
  EXPECT_EQ(flushes, 2);
}

// "Q.txt" and "x" are too short; the other two fall below zero, as "Q-1.txt" does with 10 * 45 +
// 49 - 528 = -29.
TEST(CheckAnswerFileTest, NamesThatGiveNoTaskSize) {
  for (std::string name : {"Q.txt", "x", "Q 0.txt", "Q-1.txt"}) {
    EXPECT_EQ(RunOnBytes(name, "1\n"), "0\nCannot take the task size from the name " + name + "\n")
        << name;
  }
}

// The first line repeats the announced count. A count that cannot be read is taken as 0, and a
// count of zero or less succeeds without any solution being looked at.
TEST(CheckAnswerFileTest, SuccessVerdicts) {
  struct Case {
    std::string bytes;
    std::string output;
  };
  const Case cases[] = {
      {"0", "0\nOK\n"},
      {"0\n", "0\nOK\n"},
      {"", "0\nOK\n"},
      {"   \r\n", "0\nOK\n"},
      {"abc", "0\nOK\n"},
      {"x 1\n1 3 1 4 1 5\n", "0\nOK\n"},
      {"-3\n", "-3\nOK\n"},
      {"-2147483648", "-2147483648\nOK\n"},
      {"+1\n1 3 1 4 1 5", "1\nOK\n"},
      // Surplus after the last announced solution is never read.
      {"1\n1 3 1 4 1 5\n1 3 1 4 1 5\n", "1\nOK\n"},
      {"1\n1 3 1 4 1 5 garbage \x80\x00", "1\nOK\n"},
      {"2\n1 3 1 4 1 5\n1 3 3 5 5 1\nnot read", "2\nOK\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOnBytes("Q04.txt", c.bytes), c.output) << c.bytes;
  }
}

// A source that notes in the output when it is closed (destroyed).
class ClosingSource final : public ByteSource {
 public:
  // `out` is kept by reference and written to in the destructor, so the sink must outlive the
  // source.
  ClosingSource(std::string_view bytes, OutputSink& out) : bytes_(bytes), out_(out) {}
  ~ClosingSource() override { out_.Write("[closed]"); }
  size_t Read(char* buffer, size_t capacity) override { return bytes_.Read(buffer, capacity); }

 private:
  MemorySource bytes_;
  OutputSink& out_;
};

TEST(CheckAnswerFileTest, TheInputIsClosedBeforeSuccessAndAfterFailure) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string output;
  };
  // The place of "[closed]" tells the order: before the lines on success, after them on failure.
  // In the second case solution 2 is solution 1 with every vertex moved on by one, hence
  // equivalent.
  const Case cases[] = {
      {"Q04.txt", "2\n1 3 1 4 1 5\n1 3 3 5 5 1\n", "[closed]2\nOK\n"},
      {"Q04.txt", "2\n1 3 1 4 1 5\n2 4 2 5 2 6\n", "0\nSolutions 1 and 2 are equivalent\n[closed]"},
      {"Q.txt", "1\n", "0\nCannot take the task size from the name Q.txt\n[closed]"},
  };
  for (const Case& c : cases) {
    StringSink out;
    // Ownership of the source goes into the call, so it is destroyed before the output is
    // compared.
    CheckAnswerFile(c.name, std::make_unique<ClosingSource>(c.bytes, out), out);
    EXPECT_EQ(out.text(), c.output) << c.bytes;
  }
}

// Delivers `bytes`, then fails with an I/O error.
class FailingSource final : public ByteSource {
 public:
  explicit FailingSource(std::string_view bytes) : bytes_(bytes) {}
  size_t Read(char* buffer, size_t capacity) override {
    size_t got = bytes_.Read(buffer, capacity);
    // Reading 0 bytes looks the same as an ordinary end of input; only error() tells the two
    // apart. The flag is raised at that read and not earlier, so all the bytes are delivered
    // first.
    if (got == 0) error_ = true;
    return got;
  }
  bool error() const override { return error_; }

 private:
  MemorySource bytes_;
  bool error_ = false;
};

TEST(CheckAnswerFileTest, AReadErrorIsNoEndOfTheInput) {
  // Solutions read in whole before the error are judged; the one the error
  // cuts into, or the count, gets the read-error verdict.
  struct Case {
    std::string bytes;
    std::string output;
  };
  const std::string cannot_read = "0\nCannot read Q04.txt\n";
  const Case cases[] = {
      {"", cannot_read},
      {"2", cannot_read},
      {"2\n", cannot_read},
      {"2\n1 3 1 4 1 5\n", cannot_read},
      {"1\n1 3 1 4 1 5", cannot_read},  // the last digit might go on
      {"0\n", "0\nOK\n"},
      {"1\n1 3 1 4 1 5\n", "1\nOK\n"},
      {"2\n1 3 1 4 1 5\n1 3 3 5 5 1\n", "2\nOK\n"},
      {"2\n1 2 1 4 1 5\n", "0\nIn solution 1 diagonal 1 is incorrect: 1-2\n"},
      {"2\n1 3 1 4 1 5\n2 4 2 5 2 6\n", "0\nSolutions 1 and 2 are equivalent\n"},
      // Solution 3 is read while solution 2 is looked up: its error comes
      // after solution 2's verdict is settled.
      {"3\n1 3 1 4 1 5\n2 4 2 5 2 6\n", "0\nSolutions 1 and 2 are equivalent\n"},
      {"3\n1 3 1 4 1 5\n1 3 3 5 5 1\n", cannot_read},
  };
  for (const Case& c : cases) {
    StringSink out;
    CheckAnswerFile("Q04.txt", std::make_unique<FailingSource>(c.bytes), out);
    EXPECT_EQ(out.text(), c.output) << c.bytes;
  }
  // Without the error the same bytes are an ordinary file.
  EXPECT_EQ(RunOnBytes("Q04.txt", ""), "0\nOK\n");
  // At a plain end the numbers not read keep the previous solution's values, so the absent
  // solution 2 equals solution 1. With FailingSource the same bytes give the read-error verdict
  // instead.
  EXPECT_EQ(RunOnBytes("Q04.txt", "2\n1 3 1 4 1 5\n"), "0\nSolutions 1 and 2 are equivalent\n");
}

// Solution 2 names the diagonal 1-3 twice, so it cannot cut the hexagon into its four triangles.
TEST(CheckAnswerFileTest, AFailureEndsTheRunAndNothingAfterItMatters) {
  // Solution 2 of 5 fails; solutions 3 to 5 are garbage that is never read.
  EXPECT_EQ(RunOnBytes("Q04.txt", "5\n1 3 1 4 1 5\n1 3 1 3 1 4\n\xff\xff junk"),
            "0\nIn solution 2  2 triangles are obtained\n");
}

}  // namespace
}  // namespace checker
