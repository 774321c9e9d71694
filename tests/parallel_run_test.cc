// Runs spread over threads and batches give the verdict of the plain model,
// wherever the first failure falls, and read only a little past it.

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "checker/byte_source.h"
#include "checker/run.h"
#include "checker/run_stages.h"
#include "checker/task_name.h"
#include "checker/verdict.h"
#include "testing/plain_checker.h"
#include "tools/class_enumerator.h"
#include "tools/triangulations.h"

namespace checker {
namespace {

using tools::Triangulation;

// The checker's two lines for a verdict, as CheckAnswerFile writes them.
std::string Lines(const Verdict& verdict, const std::string& name) {
  const VerdictLines lines = LinesOf(verdict, name);
  return lines.first + "\n" + lines.second + "\n";
}

std::string Check(int32_t n, const std::string& bytes, const RunOptions& options) {
  MemorySource source(bytes);
  return Lines(CheckAnswer(n, source, options), TaskName(n));
}

std::string Describe(const RunOptions& o) {
  return "threads " + std::to_string(o.threads) + ", batch " + std::to_string(o.batch_diagonals) +
         ", in flight " + std::to_string(o.batches_in_flight) + ", block " +
         std::to_string(o.block_size);
}

// Ways to spread a run: every stage on one thread, and several threads with
// batches of one solution and more, rings of one batch and more, and blocks
// that end anywhere.
std::vector<RunOptions> Spreads() {
  auto make = [](int threads, size_t batch, size_t in_flight, size_t block) {
    RunOptions o;
    o.threads = threads;
    o.batch_diagonals = batch;
    o.batches_in_flight = in_flight;
    o.block_size = block;
    return o;
  };
  return {make(1, 30, 0, 7), make(2, 1, 1, 64), make(2, 24, 2, 13), make(3, 12, 3, 1000),
          make(6, 100, 8, 333)};
}

std::vector<Triangulation> OneOfEachClass(int32_t n) {
  tools::ClassEnumerator classes(n, {});
  EXPECT_TRUE(classes.Run());
  std::vector<Triangulation> solutions;
  for (size_t i : classes.SortedClasses()) solutions.push_back(classes.Witness(i));
  return solutions;
}

std::string FileOf(const std::vector<Triangulation>& solutions, size_t announced) {
  std::string text = std::to_string(announced) + "\n";
  for (const Triangulation& t : solutions) text += tools::SolutionLine(t);
  return text;
}

// The best file for n = 13 (203 solutions), with its first failure put at
// every solution in turn, by every kind of failure.
TEST(ParallelRunTest, TheFirstFailureAtEveryPosition) {
  const int32_t n = 13;
  const std::vector<Triangulation> best = OneOfEachClass(n);
  const std::vector<RunOptions> spreads = Spreads();
  const std::string name = TaskName(n);
  for (const RunOptions& options : spreads) {
    EXPECT_EQ(Check(n, FileOf(best, best.size()), options), "203\nOK\n") << Describe(options);
  }
  // Every position up to 80 puts the failure at every place in every ring of
  // batches above (at most 8 batches of at most 9 solutions); beyond, a
  // sample.
  for (size_t at = 0; at < best.size(); at += at < 80 ? 1 : 9) {
    std::vector<std::string> files;
    std::vector<Triangulation> broken = best;
    broken[at][0] = {2, broken[at][0].v};  // usually a crossing, at times a bad diagonal
    files.push_back(FileOf(broken, best.size()));
    broken = best;
    broken[at] = best[at == 0 ? 1 : at - 1];  // an equivalence
    files.push_back(FileOf(broken, best.size()));
    // The file ends, or a letter ends the reading, inside solution at + 1.
    std::string whole = FileOf(best, best.size());
    size_t start = 0;
    for (size_t line = 0; line <= at; ++line) start = whole.find('\n', start) + 1;
    files.push_back(whole.substr(0, start + 7));
    files.push_back(whole.substr(0, start + 7) + "x" + whole.substr(start + 7));
    for (const std::string& file : files) {
      const std::string expected = testing::PlainRunOnBytes(name, file);
      for (const RunOptions& options : spreads) {
        ASSERT_EQ(Check(n, file, options), expected)
            << "failure in solution " << at + 1 << ", " << Describe(options);
      }
    }
  }
}

// A value of a valid file written in a way that only the exact reader takes
// (a sign, leading zeros to ten digits and more, a number longer than a chunk
// carries, carriage returns in and after it, other whitespace, a value of ten
// digits), at many places: the verdict is always the plain model's.
TEST(ParallelRunTest, TextThatIsNotPlainAnywhere) {
  const int32_t n = 13;
  const std::string name = TaskName(n);
  const std::string file = FileOf(OneOfEachClass(n), 203);
  const std::vector<std::string> spellings = {
      "+",
      "0000000000",
      std::string(100, '0'),
      "\r",
      "0\r0",
      "\t\v\f",
      "-0",
      "\x1a",
      "00000000",
      // Before a number of one digit: ten digits, which would wrap into
      // range in 32 bits.
      "429496729",
      // A byte that is no digit, however a signed char would count it.
      "\xd0",
  };
  size_t place = 0;
  for (size_t at = file.find(' '); at != std::string::npos && place < 400;
       at = file.find(' ', at + 1), ++place) {
    if (place % 3 != 0 && place > 40) continue;
    const std::string& spelling = spellings[place % spellings.size()];
    const std::string changed = file.substr(0, at + 1) + spelling + file.substr(at + 1);
    const std::string expected = testing::PlainRunOnBytes(name, changed);
    for (const RunOptions& options : Spreads()) {
      ASSERT_EQ(Check(n, changed, options), expected)
          << "\"" << spelling << "\" before byte " << at + 1 << ", " << Describe(options);
    }
  }
}

TEST(ParallelRunTest, SizesWithoutDiagonalsAndFilesThatEndEarly) {
  struct Case {
    int32_t n;
    std::string bytes;
    std::string output;
  };
  const Case cases[] = {
      {0, "2147483647", "0\nSolutions 1 and 2 are equivalent\n"},
      {1, "2147483647\n", "0\nSolutions 1 and 2 are equivalent\n"},
      {1, "1", "1\nOK\n"},
      {4, "2147483647\n1 3 1 4 1 5\n", "0\nSolutions 1 and 2 are equivalent\n"},
      {4, "2147483647", "0\nIn solution 1 diagonal 1 is incorrect: 0-0\n"},
      {4, "5\n1 3 1 4 1 5\n1 3 3 5", "0\nIn solution 2 diagonal 3 cannot be read\n"},
      {4, "-5\n1 3 1 4 1 5\n", "-5\nOK\n"},
  };
  for (const Case& c : cases) {
    for (const RunOptions& options : Spreads()) {
      EXPECT_EQ(Check(c.n, c.bytes, options), c.output) << c.bytes << ", " << Describe(options);
    }
  }
}

// Files that hold fewer solutions than they announce, exactly as many, or
// more, with the last announced one faulty or not, for every count across
// several batches: wherever a batch ends, the parser stops at the announced
// count, neither one solution early nor one late.
TEST(ParallelRunTest, FilesThatHoldMoreOrFewerSolutionsThanAnnounced) {
  const int32_t n = 9;
  const std::string name = TaskName(n);
  const std::vector<Triangulation> best = OneOfEachClass(n);  // 17 classes
  const Triangulation faulty(static_cast<size_t>(n - 1), diag{1, 1});
  std::vector<RunOptions> spreads;
  for (auto [threads, batch, block] : {std::tuple{2, 24, 64}, std::tuple{3, 16, 13}}) {
    RunOptions o;
    o.threads = threads;
    o.batch_diagonals = static_cast<size_t>(batch);
    o.block_size = static_cast<size_t>(block);
    spreads.push_back(o);
  }
  for (size_t s = 1; s <= best.size(); ++s) {
    for (size_t held : {s - 1, s, s + 1}) {
      for (bool last_faulty : {false, true}) {
        std::vector<Triangulation> solutions(
            best.begin(), best.begin() + static_cast<ptrdiff_t>(std::min(held, s)));
        if (last_faulty && held >= s) solutions[s - 1] = faulty;
        if (held > s) solutions.push_back(best[0]);  // equivalent to solution 1, if it were read
        const std::string file = FileOf(solutions, s);
        const std::string expected = testing::PlainRunOnBytes(name, file);
        for (const RunOptions& options : spreads) {
          ASSERT_EQ(Check(n, file, options), expected)
              << s << " announced, " << held << " held, last faulty " << last_faulty << ", "
              << Describe(options);
        }
      }
    }
  }
}

// Delivers `bytes` a block at a time and throws std::bad_alloc, as memory
// running out would, once `throw_at` bytes have been handed out.
class ThrowingSource final : public ByteSource {
 public:
  ThrowingSource(std::string_view bytes, size_t throw_at)
      : bytes_(bytes, 512), throw_at_(throw_at) {}
  size_t Read(char* buffer, size_t capacity) override {
    if (delivered_ >= throw_at_) throw std::bad_alloc();
    const size_t got = bytes_.Read(buffer, capacity);
    delivered_ += got;
    return got;
  }

 private:
  MemorySource bytes_;
  size_t throw_at_;
  size_t delivered_ = 0;
};

// Memory that runs out while the input is read reaches the verdict at the
// place in file order where it happened, unless a solution before that place
// has failed already.
TEST(ParallelRunTest, MemoryRunningOutOnAnyThread) {
  const int32_t n = 13;
  const std::vector<Triangulation> best = OneOfEachClass(n);
  const std::string valid = FileOf(best, best.size());
  std::vector<Triangulation> broken = best;
  broken[2][0] = {2, 14};  // crosses 1-3 in solution 3
  const std::string failing = FileOf(broken, best.size());
  for (int threads : {1, 2, 4}) {
    RunOptions options;
    options.threads = threads;
    options.batch_diagonals = 24;
    options.block_size = 512;
    ThrowingSource early(valid, valid.size() / 2);
    EXPECT_EQ(CheckAnswer(n, early, options).result, Verdict::Result::kOutOfMemory)
        << threads << " threads";
    ThrowingSource after_failure(failing, failing.size() / 2);
    EXPECT_EQ(Lines(CheckAnswer(n, after_failure, options), TaskName(n)),
              "0\nIn solution 3 diagonals 1 and 2 are crossing\n")
        << threads << " threads";
  }
}

// An endless answer file of n = 13 solutions, made as it is read, whose
// third solution has a crossing; it counts the bytes it hands out.
class EndlessSource final : public ByteSource {
 public:
  explicit EndlessSource(const std::vector<Triangulation>& solutions) {
    text_ = "2000000000\n";
    for (size_t k = 0; k < 3; ++k) {
      Triangulation t = solutions[k];
      if (k == 2) t[0] = {2, 14};  // crosses 1-3, which every witness has
      text_ += tools::SolutionLine(t);
    }
    failure_end_ = text_.size();
    for (size_t k = 3; k < solutions.size(); ++k) repeat_ += tools::SolutionLine(solutions[k]);
  }

  size_t Read(char* buffer, size_t capacity) override {
    size_t given = 0;
    while (given < capacity) {
      if (pos_ == text_.size()) {
        text_ = repeat_;
        pos_ = 0;
      }
      const size_t count = std::min(capacity - given, text_.size() - pos_);
      std::copy_n(text_.data() + pos_, count, buffer + given);
      pos_ += count;
      given += count;
    }
    delivered_ += given;
    return given;
  }

  size_t delivered() const { return delivered_; }
  size_t failure_end() const { return failure_end_; }

 private:
  std::string text_;
  std::string repeat_;
  size_t pos_ = 0;
  size_t delivered_ = 0;
  size_t failure_end_ = 0;
};

TEST(ParallelRunTest, AFailureEarlyInAHugeFileReadsOnlyAFewBlocksPastIt) {
  const std::vector<Triangulation> best = OneOfEachClass(13);
  for (int threads : {1, 2, 4, 8}) {
    RunOptions options;
    options.threads = threads;
    EndlessSource source(best);
    const Verdict verdict = CheckAnswer(13, source, options);
    EXPECT_EQ(Lines(verdict, "Q13.txt"), "0\nIn solution 3 diagonals 1 and 2 are crossing\n")
        << threads << " threads";
    // The default rings: threads + 2 batches of 8192 diagonals of at most
    // six bytes each stored ahead of the index, threads + 2 blocks cut ahead
    // of the batches, and the block the run starts with.
    const auto ahead = static_cast<size_t>(threads + 2);
    const size_t bound = source.failure_end() + ahead * (8192 * 6 + Reader::kDefaultBlockSize) +
                         Reader::kDefaultBlockSize;
    EXPECT_LE(source.delivered(), bound) << threads << " threads";
  }
}

// Random files with random failures at random places, spread in random ways:
// the verdict is always the plain model's. Under the thread sanitizer this
// is also the race detector's workload.
TEST(ParallelRunTest, StressAgainstThePlainModel) {
  std::mt19937_64 rng(14);
  for (int round = 0; round < 400; ++round) {
    const auto n = static_cast<int32_t>(rng() % 16);
    const auto s = static_cast<int32_t>(rng() % 120);
    std::string file = std::to_string(s) + (rng() % 2 == 0 ? "\n" : "\r\n");
    for (int32_t k = 0; k < s; ++k) {
      Triangulation t = tools::RandomTriangulation(n, rng);
      if (!t.empty() && rng() % 60 == 0)
        t[rng() % t.size()].v += 1 + static_cast<int32_t>(rng() % 3);
      for (diag& e : t) {
        if (rng() % 2 != 0) std::swap(e.u, e.v);
      }
      std::shuffle(t.begin(), t.end(), rng);
      file += tools::SolutionLine(t);
    }
    switch (rng() % 6) {
      case 0:
        file.resize(rng() % (file.size() + 1));
        break;
      case 1:
        file.insert(rng() % (file.size() + 1), 1, "x+-\x1a\r\t"[rng() % 6]);
        break;
      default:
        break;
    }
    RunOptions options;
    options.threads = 1 + static_cast<int>(rng() % 6);
    options.batch_diagonals = 1 + rng() % 64;
    options.batches_in_flight = 1 + rng() % 5;
    options.block_size = 1 + rng() % 512;
    const std::string name = TaskName(n);
    ASSERT_EQ(Check(n, file, options), testing::PlainRunOnBytes(name, file))
        << name << ", " << Describe(options) << "\n"
        << file;
  }
}

}  // namespace
}  // namespace checker
