// How a run chooses its threads: each rule of the choice, and that the run
// starts what the choice says.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "checker/byte_source.h"
#include "checker/platform.h"
#include "checker/run.h"
#include "checker/run_stages.h"
#include "checker/task_name.h"
#include "testing/plain_checker.h"
#include "testing/test_support.h"
#include "tools/answer_files.h"

namespace checker {
namespace {

// The system's threads, counted.
class CountingStarter final : public ThreadStarter {
 public:
  std::unique_ptr<Thread> Start(std::function<void()> body) override {
    ++started_;
    return SystemThreads().Start(std::move(body));
  }
  int started() const { return started_; }

 private:
  std::atomic<int> started_{0};
};

RunOptions Unlimited(int cpus) {
  RunOptions options;
  options.cpus = cpus;
  options.memory_left = SIZE_MAX;
  return options;
}

TEST(ThreadsForRunTest, ThreadsForFilesThatAnnounceEnoughDiagonals) {
  struct Case {
    int32_t n;
    int32_t s;
    int cpus;
    int threads;  // asked for
    int expected;
  };
  // 2^20 diagonals announced: 65536 solutions of task size 17. On its own
  // a run takes at most three threads, whatever the task size.
  const Case cases[] = {
      {17, 65536, 4, 0, 3},  {17, 65535, 4, 0, 1},      {17, 65536, 1, 0, 1},
      {17, 65536, 2, 0, 2},  {17, 65536, 16, 0, 3},     {32, 33826, 16, 0, 3},
      {33, 32768, 16, 0, 3}, {33, 32767, 16, 0, 1},     {2, 1048576, 4, 0, 3},
      {2, 1048575, 4, 0, 1}, {1, 1000000, 4, 0, 1},     {0, 1000000, 4, 0, 1},
      {1, 1000000, 4, 4, 1}, {17, -65536, 4, 0, 1},     {17, 3, 4, 2, 2},
      {17, 3, 4, 5, 5},      {99, 2147483647, 8, 0, 3}, {99, 2147483647, 2, 0, 2},
      {17, 65536, 4, 1, 1},  {17, 65536, 16, 8, 8},
  };
  for (const Case& c : cases) {
    RunOptions options = Unlimited(c.cpus);
    options.threads = c.threads;
    EXPECT_EQ(ThreadsForRun(c.n, c.s, uint64_t{1} << 30, options), c.expected)
        << "n " << c.n << ", s " << c.s << ", " << c.cpus << " CPUs, " << c.threads << " asked for";
  }
}

// Large pages for a one-thread run's index only where they can matter and
// fit: never for a file too small to reach them (without asking the
// system: a limit of one byte is not looked at), always with no limit, and
// under a limit from exactly the most the index could take with them.
TEST(PagesForRunTest, LargePagesWhereTheIndexReachesThemAndTheyFit) {
  using Pages = TableMemory::Pages;
  struct Case {
    int32_t n;
    int32_t s;
    uint64_t bytes;
  };
  for (const Case& c : {Case{22, 93169, 10774360}, Case{99, 100000, 57578462},
                        Case{278, 20000, 40000000}, Case{99, 2147483647, 1727451}}) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << ", s " << c.s);
    RunOptions options = Unlimited(1);
    EXPECT_EQ(PagesForRun(c.n, c.s, c.bytes, options), Pages::kLarge);
    const uint64_t most = MostIndexBytes(c.n, c.s, c.bytes, Pages::kLarge);
    EXPECT_GT(most, MostIndexBytes(c.n, c.s, c.bytes, Pages::kSmall));
    options.memory_left = static_cast<size_t>(most);
    EXPECT_EQ(PagesForRun(c.n, c.s, c.bytes, options), Pages::kLarge);
    options.memory_left = static_cast<size_t>(most - 1);
    EXPECT_EQ(PagesForRun(c.n, c.s, c.bytes, options), Pages::kSmall);
    // The threads' rings and stacks must fit beside them too.
    options.memory_left = static_cast<size_t>(most + 1000);
    EXPECT_EQ(PagesForRun(c.n, c.s, c.bytes, options, 1000), Pages::kLarge);
    EXPECT_EQ(PagesForRun(c.n, c.s, c.bytes, options, 1001), Pages::kSmall);
  }
  // 2000 solutions of n = 22 fill fewer than the index's first blocks, and
  // a count of 10^6 behind 3000 bytes holds few solutions.
  for (const Case& c :
       {Case{22, 2000, 250000}, Case{99, 1000000, 3000}, Case{0, 1000000, 1 << 30}}) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << ", s " << c.s);
    RunOptions options = Unlimited(1);
    EXPECT_EQ(PagesForRun(c.n, c.s, c.bytes, options), Pages::kSmall);
    options.memory_left = 1;
    EXPECT_EQ(PagesForRun(c.n, c.s, c.bytes, options), Pages::kSmall);
  }
}

// The least memory left at which a run starts two threads and the most it
// takes on its own (three), for the workloads of tests/limits_test.sh (the
// jury's n = 22 best file, 10^5 random n = 99 solutions, 3000 of them
// behind a count of 100000) and a small file. Every term of the estimate
// (the index's growth, the least bytes of a solution, the rings, the
// validators, the stacks) moves one of these; a change to an estimate must
// change them on purpose, once EstimateTest (below) shows the estimate
// still covers what the run takes.
TEST(ThreadsForRunTest, TheLeastMemoryForEachCountOfThreads) {
  struct Case {
    int32_t n;
    int32_t s;
    uint64_t bytes;
    int threads;
    size_t least;
  };
  const Case cases[] = {
      {22, 93169, 10774360, 2, 8412000},   {22, 93169, 10774360, 3, 9033612},
      {99, 100000, 57578462, 2, 30747808}, {99, 100000, 57578462, 3, 31374614},
      {99, 100000, 1727451, 2, 4879864},   {99, 100000, 1727451, 3, 5506670},
      {17, 65536, 800000, 2, 4590432},     {17, 65536, 800000, 3, 5213580},
  };
  for (const Case& c : cases) {
    RunOptions options = Unlimited(8);
    options.memory_left = c.least;
    EXPECT_EQ(ThreadsForRun(c.n, c.s, c.bytes, options), c.threads)
        << "n " << c.n << " at " << c.least;
    options.memory_left = c.least - 1;
    EXPECT_EQ(ThreadsForRun(c.n, c.s, c.bytes, options), c.threads - 1)
        << "n " << c.n << " at " << c.least - 1;
  }
}

TEST(ThreadsForRunTest, AControlGroupsLimitIsAsked) {
  // memory_left 0 asks the system, here a fake tree whose group has 8 MiB
  // left: too little for threads on the n = 22 best file, which 64 MiB
  // leaves room for.
  for (const auto& [limit, expected] : {std::pair{8, 1}, std::pair{64, 3}}) {
    const testing::TempDir root;
    root.Write("proc/self/cgroup", "0::/box\n");
    root.Write("proc/self/mountinfo", "25 1 0:23 / /cg rw - cgroup2 cgroup2 rw\n");
    root.Write("cg/box/memory.max", std::to_string(limit << 20) + "\n");
    root.Write("cg/box/memory.current", "0\n");
    RunOptions options = Unlimited(8);
    options.memory_left = 0;
    options.system_root = root.path();
    EXPECT_EQ(ThreadsForRun(22, 93169, 10774360, options), expected) << limit << " MiB";
  }
}

TEST(ThreadsForRunTest, NoThreadUnderALimitOnCpuTime) {
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_CPU, &saved), 0);
  struct rlimit limited = saved;
  limited.rlim_cur = 1000000;
  ASSERT_EQ(::setrlimit(RLIMIT_CPU, &limited), 0);
  RunOptions options = Unlimited(8);
  const int chosen = ThreadsForRun(22, 93169, 10774360, options);
  options.threads = 4;
  const int asked = ThreadsForRun(22, 93169, 10774360, options);
  ASSERT_EQ(::setrlimit(RLIMIT_CPU, &saved), 0);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(asked, 1);
}

// A file of `held` different solutions of task size 17 behind a count of
// `announced`, with small batches, so that the run goes past its first
// batch and takes the threads it chose.
struct ClaimingFile {
  ClaimingFile(int32_t announced, size_t held) {
    const auto solutions = tools::DistinctRandomTriangulations(17, held, 5);
    bytes = tools::AnswerFileText(solutions);
    bytes.replace(0, bytes.find('\n'), std::to_string(announced));
  }
  std::string bytes;
};

TEST(CheckAnswerThreadsTest, TheRunStartsTheThreadsItChose) {
  struct Case {
    int32_t announced;
    int threads;
    int cpus;
    bool started;
  };
  const Case cases[] = {
      {65536, 0, 4, true},  // 2^20 diagonals announced
      {65535, 0, 4, false},
      {100, 2, 8, true},  // two asked for: one more than the caller
      {100, 1, 8, false},
  };
  for (const Case& c : cases) {
    ClaimingFile file(c.announced, 300);
    CountingStarter starter;
    RunOptions options = Unlimited(c.cpus);
    options.threads = c.threads;
    options.batch_diagonals = 64;
    options.thread_starter = &starter;
    MemorySource source(file.bytes);
    const VerdictLines lines = LinesOf(CheckAnswer(17, source, options), TaskName(17));
    EXPECT_EQ(starter.started() > 0, c.started) << c.announced << " announced, " << c.threads;
    EXPECT_EQ(lines.first + "\n" + lines.second + "\n",
              testing::PlainRunOnBytes(TaskName(17), file.bytes))
        << c.announced << " announced";
  }
}

}  // namespace
}  // namespace checker
