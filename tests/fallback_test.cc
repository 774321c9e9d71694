// Runs whose threads cannot get what they need: a thread that does not
// start, allocations that fail on the run's own threads or on the caller.
// Whatever fails, the verdict is the one a run on one thread gives. And the
// estimates by which a run decides whether threads fit, against what the
// types they estimate allocate.
//
// This program replaces the global operator new, so that a test can make
// allocations fail where it chooses: every allocation on a thread that a
// test's starter started, or the k-th allocation on the calling thread. It
// also counts the bytes allocated and not yet freed, and the most of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "checker/byte_source.h"
#include "checker/chunks.h"
#include "checker/equivalence.h"
#include "checker/platform.h"
#include "checker/reader.h"
#include "checker/run.h"
#include "checker/run_stages.h"
#include "checker/task_name.h"
#include "checker/triangulation.h"
#include "checker/verdict.h"
#include "testing/plain_checker.h"
#include "tools/answer_files.h"
#include "tools/class_enumerator.h"
#include "tools/triangulations.h"

namespace {

// True where this program's operator new is the one every allocation goes
// through: not under the thread sanitizer, whose runtime brings its own,
// which then wins for part of the program.
#if defined(__SANITIZE_THREAD__)
constexpr bool kAllocationsCanFail = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kAllocationsCanFail = false;
#else
constexpr bool kAllocationsCanFail = true;
#endif
#else
constexpr bool kAllocationsCanFail = true;
#endif

// Set on a thread whose every allocation fails.
thread_local bool t_allocations_fail = false;
// On the thread that set it, the allocation that fails: 1 for the next one,
// 0 for none. It fails once.
thread_local long t_fail_at = 0;

bool AllocationFails() {
  if (t_allocations_fail) return true;
  if (t_fail_at > 0 && --t_fail_at == 0) return true;
  return false;
}

// The bytes allocated by operator new and not yet freed, and the most of
// them since the meter was last reset. Each block carries its size in front;
// not under the thread sanitizer, whose own operator delete may free what
// this operator new allocated, and the other way round: there both are
// malloc and free as they are.
std::atomic<size_t> g_live_bytes{0};
std::atomic<size_t> g_peak_bytes{0};
constexpr size_t kHeader = kAllocationsCanFail ? alignof(std::max_align_t) : 0;

void* Allocate(std::size_t size) {
  if (AllocationFails()) throw std::bad_alloc();
  if (!kAllocationsCanFail) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
  }
  auto* block = static_cast<char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block) = size;
  const size_t live = g_live_bytes.fetch_add(size) + size;
  size_t peak = g_peak_bytes.load();
  while (live > peak && !g_peak_bytes.compare_exchange_weak(peak, live)) {
  }
  return block + kHeader;
}

void Free(void* p) {
  if (!kAllocationsCanFail || p == nullptr) {
    std::free(p);
    return;
  }
  char* block = static_cast<char*>(p) - kHeader;
  g_live_bytes.fetch_sub(*reinterpret_cast<size_t*>(block));
  std::free(block);
}

// Every allocation of the index goes through operator new here, so that
// the tests can count and fail it.
[[maybe_unused]] const bool g_no_large_pages = [] {
  checker::AllowLargePages(false);
  return true;
}();

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Free(p);
}
void operator delete[](void* p) noexcept {
  Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Free(p);
}

namespace checker {
namespace {

using tools::Triangulation;

// Starts the system's threads, but refuses the starts whose number (0 for
// the first) is in `refused`, and makes every allocation on the threads it
// starts fail when `failing` is set. Counts the starts asked for.
class TestStarter final : public ThreadStarter {
 public:
  explicit TestStarter(std::set<int> refused = {}, bool failing = false)
      : refused_(std::move(refused)), failing_(failing) {}

  std::unique_ptr<Thread> Start(std::function<void()> body) override {
    const int number = asked_++;
    if (refused_.count(number) != 0) return nullptr;
    const bool failing = failing_;
    return SystemThreads().Start([body = std::move(body), failing] {
      t_allocations_fail = failing;
      body();
    });
  }

  int asked() const { return asked_; }

 private:
  std::set<int> refused_;
  bool failing_;
  int asked_ = 0;
};

// Arms the calling thread's allocation failure at the first start: the k-th
// allocation the caller makes from there on fails.
class ArmingStarter final : public ThreadStarter {
 public:
  explicit ArmingStarter(long k) : k_(k) {}
  std::unique_ptr<Thread> Start(std::function<void()> body) override {
    if (!armed_) t_fail_at = k_;
    armed_ = true;
    return SystemThreads().Start(std::move(body));
  }

  bool armed() const { return armed_; }

 private:
  long k_;
  bool armed_ = false;
};

#define SKIP_UNLESS_ALLOCATIONS_CAN_FAIL()                                             \
  if (!kAllocationsCanFail) {                                                          \
    GTEST_SKIP() << "this build's operator new is the sanitizer's, which never fails"; \
  }

std::string Lines(const Verdict& verdict) {
  const VerdictLines lines = LinesOf(verdict, "Q13.txt");
  return lines.first + "\n" + lines.second + "\n";
}

std::string FileOf(const std::vector<Triangulation>& solutions, size_t announced) {
  std::string text = std::to_string(announced) + "\n";
  for (const Triangulation& t : solutions) text += tools::SolutionLine(t);
  return text;
}

struct TestFile {
  std::string label;
  int32_t n;
  std::string bytes;
};

// Files that take the threaded path with small batches: a pass, failures of
// every kind early and late, a read that ends inside a solution, and text
// only the exact reader takes.
std::vector<TestFile> Files() {
  const int32_t n = 13;
  tools::ClassEnumerator classes(n, {});
  EXPECT_TRUE(classes.Run());
  std::vector<Triangulation> best;
  for (size_t i : classes.SortedClasses()) best.push_back(classes.Witness(i));
  std::vector<TestFile> files;
  files.push_back({"pass", n, FileOf(best, best.size())});
  for (size_t at : {size_t{5}, best.size() - 3}) {
    std::vector<Triangulation> crossing = best;
    crossing[at][0] = {2, 14};  // crosses 1-3
    files.push_back({"crossing at " + std::to_string(at + 1), n, FileOf(crossing, best.size())});
    // A diagonal given twice: too few triangles, which validation counts on
    // its failure path, with a table it makes on first use.
    std::vector<Triangulation> doubled = best;
    doubled[at][1] = doubled[at][0];
    files.push_back(
        {"too few triangles at " + std::to_string(at + 1), n, FileOf(doubled, best.size())});
    std::vector<Triangulation> equivalent = best;
    equivalent[at] = best[1];
    files.push_back(
        {"equivalent at " + std::to_string(at + 1), n, FileOf(equivalent, best.size())});
  }
  const std::string whole = FileOf(best, best.size());
  files.push_back({"cut off", n, whole.substr(0, whole.size() * 2 / 3)});
  files.push_back(
      {"a sign late", n, whole.substr(0, whole.size() / 2) + "+" + whole.substr(whole.size() / 2)});
  return files;
}

RunOptions Spread(ThreadStarter* starter, int threads = 4) {
  RunOptions options;
  options.threads = threads;
  options.batch_diagonals = 36;
  options.block_size = 256;
  options.thread_starter = starter;
  return options;
}

std::string Check(const TestFile& file, const RunOptions& options) {
  MemorySource source(file.bytes);
  return Lines(CheckAnswer(file.n, source, options));
}

std::string OneThread(const TestFile& file) {
  RunOptions options = Spread(nullptr, 1);
  return Check(file, options);
}

TEST(FallbackTest, AThreadThatDoesNotStartLeavesTheVerdictAsItIs) {
  // The front thread first (no threaded run at all), then each helper, then
  // all of them.
  const std::vector<std::set<int>> refusals = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
  for (const TestFile& file : Files()) {
    const std::string expected = OneThread(file);
    EXPECT_EQ(expected, testing::PlainRunOnBytes(TaskName(file.n), file.bytes)) << file.label;
    for (const std::set<int>& refused : refusals) {
      TestStarter starter(refused);
      EXPECT_EQ(Check(file, Spread(&starter)), expected)
          << file.label << ", refused from start " << *refused.begin();
      // After a refusal no more threads are asked for.
      EXPECT_EQ(starter.asked(), std::min(*refused.begin() + 1, 3)) << file.label;
    }
  }
}

TEST(FallbackTest, ThreadsWhoseAllocationsFailLeaveTheVerdictAsItIs) {
  SKIP_UNLESS_ALLOCATIONS_CAN_FAIL();
  // The run's threads allocate nothing once started but on validation's
  // failure path (too few triangles), which the caller then takes up alone. Which
  // thread validates the failing batch varies, so each file is run a few
  // times.
  for (const TestFile& file : Files()) {
    const std::string expected = OneThread(file);
    for (int round = 0; round < 10; ++round) {
      TestStarter starter({}, true);
      EXPECT_EQ(Check(file, Spread(&starter)), expected) << file.label << ", round " << round;
    }
  }
}

TEST(FallbackTest, EveryAllocationOfTheCallerMayFailOnceDuringAThreadedRun) {
  SKIP_UNLESS_ALLOCATIONS_CAN_FAIL();
  // The caller's allocations while the threads run: the starts of the
  // helpers, the index's growth, validation's failure path. Whichever
  // fails, the caller goes on alone and takes the work up again. The k-th
  // is tried for every k until a run makes fewer than k allocations.
  for (const TestFile& file : Files()) {
    const std::string expected = OneThread(file);
    long k = 1;
    for (;; ++k) {
      ArmingStarter starter(k);
      MemorySource source(file.bytes);
      const Verdict verdict = CheckAnswer(file.n, source, Spread(&starter));
      const bool failed = starter.armed() && t_fail_at == 0;
      t_fail_at = 0;
      if (!failed) break;
      ASSERT_EQ(Lines(verdict), expected) << file.label << ", allocation " << k;
    }
    EXPECT_GT(k, 3) << file.label;
  }
}

TEST(FallbackTest, MemoryThatRunsOutAloneIsTheVerdict) {
  SKIP_UNLESS_ALLOCATIONS_CAN_FAIL();
  // Once the front thread has started, every allocation on the caller
  // fails: the helpers do not start, the index cannot grow, and alone it
  // still cannot. The verdict says so, with no abort.
  class FailingFromTheFirstStart final : public ThreadStarter {
   public:
    std::unique_ptr<Thread> Start(std::function<void()> body) override {
      std::unique_ptr<Thread> thread = SystemThreads().Start(std::move(body));
      t_allocations_fail = true;
      return thread;
    }
  } starter;
  const TestFile file = Files().front();
  MemorySource source(file.bytes);
  const Verdict verdict = CheckAnswer(file.n, source, Spread(&starter));
  t_allocations_fail = false;
  EXPECT_EQ(verdict.result, Verdict::Result::kOutOfMemory);
}

TEST(FallbackTest, ThreadsStartOnlyWhereTheyFitBesideTheOneThreadRun) {
  const TestFile file = Files().front();
  struct Case {
    size_t memory_left;
    bool threads;
  };
  for (const Case& c : {Case{size_t{64} << 10, false}, Case{size_t{2} << 20, false},
                        Case{SIZE_MAX, true}, Case{size_t{1} << 40, true}}) {
    TestStarter starter;
    RunOptions options = Spread(&starter);
    options.memory_left = c.memory_left;
    EXPECT_EQ(Check(file, options), OneThread(file)) << c.memory_left;
    EXPECT_EQ(starter.asked() > 0, c.threads) << c.memory_left;
  }
}

// A file on a source that may wait (a pipe) is read on the caller's thread
// alone: threads would read ahead of what the verdict needs, and wait.
TEST(FallbackTest, ASourceThatMayWaitIsReadOnTheCallersThread) {
  class Waiting final : public ByteSource {
   public:
    explicit Waiting(std::string_view bytes) : bytes_(bytes) {}
    size_t Read(char* buffer, size_t capacity) override { return bytes_.Read(buffer, capacity); }
    bool may_wait() const override { return true; }

   private:
    MemorySource bytes_;
  };
  const TestFile file = Files().front();
  TestStarter starter;
  Waiting source(file.bytes);
  EXPECT_EQ(Lines(CheckAnswer(file.n, source, Spread(&starter))), OneThread(file));
  EXPECT_EQ(starter.asked(), 0);
}

#if defined(__linux__)
TEST(FallbackTest, PinnedToOneCpuARunStartsNoThread) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &saved)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int cpus = AvailableCpus();
  // A file that announces enough diagonals for threads, but holds two.
  TestStarter starter;
  RunOptions options;
  options.thread_starter = &starter;
  const std::string bytes = "300000\n1 3 1 4 1 5\n1 3 3 5 5 1\n";
  MemorySource source(bytes);
  const std::string lines = Lines(CheckAnswer(4, source, options));
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(cpus, 1);
  EXPECT_EQ(starter.asked(), 0);
  EXPECT_EQ(lines, testing::PlainRunOnBytes("Q04.txt", bytes));
}
#endif

// The bytes that `make` allocates and keeps, at their most while it runs.
size_t PeakBytesOf(const std::function<void()>& make) {
  g_peak_bytes = g_live_bytes.load();
  const size_t before = g_live_bytes;
  make();
  return g_peak_bytes - before;
}

// Each estimate by which a run decides whether its threads fit, against what
// the type it estimates takes: never less, so that threads that fit cannot
// run out of memory where one thread would not, and within a margin of it,
// so that threads are not kept from starting for nothing.
TEST(EstimateTest, EachTypeTakesWhatItsEstimateSays) {
  SKIP_UNLESS_ALLOCATIONS_CAN_FAIL();
  for (const int32_t n : {2, 5, 22, 99, 278, 869, kMaxTaskSize}) {
    const size_t capacity = BatchCapacity(n, RunOptions{}.batch_diagonals);
    std::unique_ptr<SolutionBatch> batch;
    const size_t batch_bytes =
        PeakBytesOf([&] { batch = std::make_unique<SolutionBatch>(n, capacity); });
    EXPECT_GE(SolutionBatch::BytesFor(n, capacity), batch_bytes) << "batch, n " << n;
    EXPECT_LE(SolutionBatch::BytesFor(n, capacity), batch_bytes + 512) << "batch, n " << n;

    // The check with its failure path's table: a fan from vertex 1 with its
    // first diagonal twice has too few triangles.
    std::vector<diag> d;
    for (int32_t v = 3; v <= n + 1; ++v) d.push_back({1, v});
    if (d.size() >= 2) d[1] = d[0];
    std::unique_ptr<TriangulationCheck> check;
    const size_t check_bytes = PeakBytesOf([&] {
      check = std::make_unique<TriangulationCheck>(n);
      EXPECT_TRUE(check->Check(1, d).has_value() || n <= 2) << "n " << n;
    });
    // Generous by design: four times what the check takes, and a page.
    EXPECT_GE(TriangulationCheck::BytesFor(n), check_bytes) << "check, n " << n;
    EXPECT_LE(TriangulationCheck::BytesFor(n), 4 * check_bytes + 4096) << "check, n " << n;
  }
  for (const size_t block_size : {size_t{256}, Reader::kDefaultBlockSize, size_t{1} << 20}) {
    std::unique_ptr<Chunk> chunk;
    const size_t chunk_bytes = PeakBytesOf([&] { chunk = std::make_unique<Chunk>(block_size); });
    EXPECT_GE(Chunk::BytesFor(block_size), chunk_bytes) << "chunk of " << block_size;
    EXPECT_LE(Chunk::BytesFor(block_size), chunk_bytes + 512) << "chunk of " << block_size;
  }
}

// The index's bound while it grows to `rows` rows, on the rows of real
// solutions fed to it batch by batch as a run feeds it: at least what it
// takes, and at most twice that (the table may have just doubled).
TEST(EstimateTest, TheIndexGrowsWithinItsBound) {
  SKIP_UNLESS_ALLOCATIONS_CAN_FAIL();
  struct Case {
    int32_t n;
    size_t rows;
  };
  for (const Case& c : {Case{19, 3000}, Case{22, 20000}, Case{99, 20000}, Case{278, 3000}}) {
    const std::vector<Triangulation> solutions =
        tools::DistinctRandomTriangulations(c.n, c.rows, 11);
    ASSERT_EQ(solutions.size(), c.rows);
    const std::string text = FileOf(solutions, solutions.size());
    MemorySource source(text);
    Reader reader(source);
    int32_t s = 0;
    reader.ReadInt(s);
    BatchParser parser(c.n, s, reader);
    const ShapeCodes codes(c.n, 7);
    BatchValidator validator(c.n, codes);
    SolutionBatch batch(c.n, BatchCapacity(c.n, RunOptions{}.batch_diagonals));
    std::unique_ptr<BatchIndexer> indexer;
    std::optional<Verdict> verdict;
    const size_t index_bytes = PeakBytesOf([&] {
      indexer = std::make_unique<BatchIndexer>(c.n, s);
      while (!verdict) {
        parser.Parse(batch);
        validator.Validate(batch);
        indexer->Index(batch);
        verdict = indexer->Judge(batch).verdict;
      }
    });
    ASSERT_EQ(verdict->result, Verdict::Result::kPass) << "n " << c.n;
    const uint64_t bound = BatchIndexer::MostBytesFor(c.rows, c.n);
    EXPECT_GE(bound, index_bytes) << "n " << c.n;
    EXPECT_LE(bound, 2 * index_bytes) << "n " << c.n;
  }
}

}  // namespace
}  // namespace checker
