#include "checker/run.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "checker/equivalence.h"
#include "checker/parallel_run.h"
#include "checker/reader.h"
#include "checker/run_stages.h"
#include "checker/task_name.h"

namespace checker {

namespace {

// The plan for `threads` threads.
ParallelPlan PlanFor(int threads, const RunOptions& options, size_t capacity) {
  ParallelPlan plan;
  plan.threads = threads;
  plan.batches =
      options.batches_in_flight > 0 ? options.batches_in_flight : static_cast<size_t>(threads) + 2;
  plan.batch_capacity = capacity;
  plan.chunks = static_cast<size_t>(threads) + 2;
  plan.block_size = options.block_size;
  plan.starter = options.thread_starter;
  return plan;
}

// How many of `threads` threads fit in the memory left. Under a limit,
// threads only where they cannot change the verdict: their rings, their
// stacks and the index must fit beside the most the rest of the file could
// need, which is more than it could need on one thread. Otherwise a file
// that fits on one thread could run out of memory on several. The index is
// counted with small pages here; it takes large ones only where they fit
// beside the threads too (PagesForRun).
int FitThreads(int threads, int32_t n, int32_t s, uint64_t bytes_left, const RunOptions& options) {
  const size_t left =
      options.memory_left > 0 ? options.memory_left : MemoryLeft(options.system_root);
  if (left == SIZE_MAX) return threads;
  const size_t capacity = BatchCapacity(n, options.batch_diagonals);
  while (threads >= 2 && MostIndexBytes(n, s, bytes_left) +
                                 ParallelRunBytes(n, PlanFor(threads, options, capacity)) >
                             left) {
    --threads;
  }
  return threads;
}

// The pages of the index of a run on `threads` threads, asked beside the
// rings and stacks of the threads, if any.
TableMemory::Pages PagesFor(int threads, int32_t n, int32_t s, uint64_t bytes_left,
                            const RunOptions& options, size_t capacity) {
  const uint64_t beside =
      threads >= 2 ? ParallelRunBytes(n, PlanFor(threads, options, capacity)) : 0;
  return PagesForRun(n, s, bytes_left, options, beside);
}

}  // namespace

uint64_t LeastBytesPerSolution(int32_t n) {
  return 4 * static_cast<uint64_t>(std::max(n - 1, 1));
}

namespace {

// The bytes of the file that a run has yet to check: what the source holds
// and what the reader has taken but not parsed. Half the range for a source
// that may wait (a pipe, a terminal), whose end nobody knows.
uint64_t BytesLeft(const ByteSource& input, const Reader& reader) {
  if (input.may_wait()) return UINT64_MAX / 2;
  return std::min(input.BytesLeft(), UINT64_MAX / 2) + reader.unparsed_text().size();
}

// The most rows the index can hold at the end of the file.
uint64_t MostRows(int32_t n, int32_t s, uint64_t bytes_left) {
  const uint64_t held = bytes_left / LeastBytesPerSolution(n) + 1;
  return std::min(static_cast<uint64_t>(std::max(s, 0)), held);
}

}  // namespace

uint64_t MostIndexBytes(int32_t n, int32_t s, uint64_t bytes_left, TableMemory::Pages pages) {
  const uint64_t index = BatchIndexer::MostBytesFor(MostRows(n, s, bytes_left), n, pages);
  return index + index / 8 + (uint64_t{2} << 20);
}

TableMemory::Pages PagesForRun(int32_t n, int32_t s, uint64_t bytes_left, const RunOptions& options,
                               uint64_t beside) {
  // Below n = 2 every solution has the same shapes: the index holds one.
  const uint64_t rows = n < 2 ? 1 : MostRows(n, s, bytes_left);
  if (!SolutionIndex::ReachesLargePages(rows, static_cast<size_t>(std::max(n, 0)),
                                        ShapeCodes::CountFor(n))) {
    return TableMemory::Pages::kSmall;
  }
  const size_t left =
      options.memory_left > 0 ? options.memory_left : MemoryLeft(options.system_root);
  if (left == SIZE_MAX ||
      MostIndexBytes(n, s, bytes_left, TableMemory::Pages::kLarge) + beside <= left) {
    return TableMemory::Pages::kLarge;
  }
  return TableMemory::Pages::kSmall;
}

int ThreadsForRun(int32_t n, int32_t s, uint64_t bytes_left, const RunOptions& options) {
  if (n < 2) return 1;
  // Threads pay for the CPU time they add from about a million diagonals
  // on (some 5 MB of text): below that the one-thread run is done before
  // they would save much of its time (docs/performance.md). The count is
  // the file's own claim, so a file that claims more than it holds costs
  // the threads' start, no more.
  constexpr int64_t kThreadsFrom = int64_t{1} << 20;  // diagonals announced
  int threads = options.threads;
  if (threads <= 0) {
    const int64_t announced = std::max<int64_t>(s, 0) * (n - 1);
    if (announced < kThreadsFrom) return 1;
    threads =
        std::min(options.cpus > 0 ? options.cpus : AvailableCpus(), RunOptions::kDefaultThreads);
  }
  // Under a limit on CPU time the threads would spend more of it than one
  // thread on the same work, and a run that one thread finishes in time
  // could be ended.
  if (threads < 2 || CpuTimeLimited()) return 1;
  return FitThreads(threads, n, s, bytes_left, options);
}

namespace {

Verdict Check(int32_t n, ByteSource& input, const RunOptions& options) {
  Reader reader(input, options.block_size);
  int32_t s = 0;
  reader.ReadInt(s);
  if (reader.read_error()) return ReadError();

  // A source that may wait is read on this thread alone, however long.
  const uint64_t bytes_left = BytesLeft(input, reader);
  const int threads = input.may_wait() ? 1 : ThreadsForRun(n, s, bytes_left, options);
  const size_t capacity = BatchCapacity(n, options.batch_diagonals);

  OneThreadStages stages(n, s, reader, capacity, false,
                         PagesFor(threads, n, s, bytes_left, options, capacity));

  // The first batch on this thread alone: a file that fits in it pays for
  // no other thread.
  if (std::optional<Verdict> verdict = stages.Next().verdict) return *verdict;

  if (threads >= 2 && !reader.failed()) {
    if (std::optional<Verdict> verdict =
            RunInParallel(n, input, reader, stages.parser, stages.codes, stages.indexer,
                          PlanFor(threads, options, capacity))) {
      return *verdict;
    }
  }

  for (;;) {
    if (std::optional<Verdict> verdict = stages.Next().verdict) return *verdict;
  }
}

}  // namespace

Verdict CheckAnswer(int32_t n, ByteSource& input, const RunOptions& options) {
  try {
    return Check(n, input, options);
  } catch (const std::bad_alloc&) {
    // Memory grows with the solutions accepted; a file with more of them
    // than this machine holds gets a verdict that says so. The run's tables
    // are gone by the time the verdict is written.
    return OutOfMemory();
  }
}

ListenedRun CheckAnswerListening(int32_t n, ByteSource& input, RunListener& listener) {
  ListenedRun run;
  Reader reader(input);
  int32_t s = 0;
  run.count_read = reader.ReadInt(s);
  run.announced = s;
  if (reader.read_error()) {
    run.verdict = ReadError();
    run.read_error_at = 0;
    return run;
  }
  // An index that keeps its solutions' numbers: the run goes on past
  // solutions that the index does not take.
  OneThreadStages stages(n, s, reader, BatchCapacity(n, RunOptions{}.batch_diagonals), true,
                         PagesForRun(n, s, BytesLeft(input, reader), RunOptions{}));
  BatchIndexer::Judged judged;
  do {
    judged = stages.Next(&listener);
  } while (!judged.verdict && !judged.stopped);
  run.verdict = judged.verdict;
  run.read_error_at = judged.read_error_at;
  run.stopped = judged.stopped;
  if (!judged.stopped && !judged.numbers_ended) {
    int32_t ignored = 0;
    while (reader.ReadInt(ignored)) ++run.numbers_after;
  }
  return run;
}

void WriteVerdictLines(OutputSink& out, const VerdictLines& lines) {
  WriteLine(out, lines.first);
  WriteLine(out, lines.second);
}

void WriteVerdict(OutputSink& out, const Verdict& verdict, std::string_view name) {
  WriteVerdictLines(out, LinesOf(verdict, name));
}

void WriteOutOfMemoryVerdict(OutputSink& out) {
  WriteLine(out, kFailureCountLine);
  WriteLine(out, kOutOfMemoryReason);
}

void CheckAnswerFile(std::string_view name, std::unique_ptr<ByteSource> input, OutputSink& out) {
  std::optional<int32_t> n = TaskSizeFromName(name);
  if (!n) {
    WriteVerdictLines(out, FailureLines(NoTaskSizeReason(name)));
    return;
  }
  const Verdict verdict = CheckAnswer(*n, *input);
  // The input is closed before a pass is written, and after a failure.
  if (verdict.result == Verdict::Result::kPass) input.reset();
  WriteVerdict(out, verdict, name);
  input.reset();
}

void RunChecker(std::span<const std::string> args, const Opener& open, OutputSink& out) {
  if (args.size() != 1) {
    // The usage texts carry their own line feeds and are not flushed; they
    // reach the output when the program ends.
    out.Write(UsageText());
    return;
  }
  const std::string& name = args[0];
  try {
    std::unique_ptr<ByteSource> input = open(name);
    if (!input) {
      WriteVerdictLines(out, FailureLines(CannotOpenReason(name)));
      return;
    }
    CheckAnswerFile(name, std::move(input), out);
  } catch (const std::bad_alloc&) {
    // Outside the check itself (which gives its own verdict on it): so
    // early that nothing has been written yet.
    WriteVerdict(out, OutOfMemory(), name);
  }
}

}  // namespace checker
