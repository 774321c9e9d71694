// One run of the checker, from the command line to the verdict.
//
// The verdict is two lines on the output: the number of solutions and "OK"
// when every solution passes; the number 0 and a reason line at the first
// failure. The run stops at the first failure.
//
// The run reads the file in blocks of Reader::kDefaultBlockSize (64 KiB) and
// parses it in batches of solutions (RunOptions), which later stages check
// while the next batches are parsed. How far it reads past a failing
// solution: at most RunOptions' batches in flight beyond the batch that holds
// it, and the bytes taken from the input end with the block that holds the
// last byte parsed. None of this changes a verdict: what lies after a failing
// solution is never judged.

#ifndef CHECKER_RUN_H_
#define CHECKER_RUN_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "checker/buffer.h"
#include "checker/byte_source.h"
#include "checker/output_sink.h"
#include "checker/platform.h"
#include "checker/reader.h"
#include "checker/run_stages.h"
#include "checker/verdict.h"

namespace checker {

// How a run spreads its work. Tests use small batches to put the end of a
// batch anywhere.
struct RunOptions {
  // Threads, the caller's included: 1 does everything on the caller; more add
  // threads that share the reading and the checks. 0 lets the run choose:
  // one per CPU it may use, up to kDefaultThreads, for a file that
  // announces enough solutions to repay them, else 1. Whatever this says, a file on a
  // pipe or a terminal is checked on the caller's thread alone, and so is
  // every file under a limit on CPU time (CpuTimeLimited()); and under a
  // memory limit the run starts no more threads than fit (memory_left).
  int threads = 0;
  // The diagonals a batch holds, roughly: a batch holds at least one
  // solution.
  size_t batch_diagonals = 8192;
  // The batches in flight between the parser and the index; 0 lets the run
  // choose (threads + 2).
  size_t batches_in_flight = 0;
  // The bytes taken from the input at a time.
  size_t block_size = Reader::kDefaultBlockSize;
  // Where the threads come from: null for the system's (SystemThreads()).
  // Tests pass starters that refuse a start, or that make a thread's
  // allocations fail.
  ThreadStarter* thread_starter = nullptr;
  // The CPUs the run may use: 0 asks the system (AvailableCpus()).
  int cpus = 0;
  // The memory the run may still take, in bytes: 0 asks the system
  // (MemoryLeft(system_root): the address space and the control groups),
  // SIZE_MAX for no limit. Threads start only where their rings and stacks
  // fit beside the most that the rest of the file could need on one thread,
  // so that no limit makes a verdict depend on them.
  size_t memory_left = 0;
  // Where the system's files are read (platform.h): "" for its own.
  std::string_view system_root = "";

  // The most threads a run chooses by itself. Measured on the macro
  // benchmark's files (docs/performance.md): on one thread a run is within
  // twice the cost of reading, and a fourth thread saved some 5 % of the
  // wall time of three for 14 to 17 % more CPU time (n = 99 and 278); a
  // third saves a fifth to a third of the wall time of two.
  static constexpr int kDefaultThreads = 3;
};

// The threads, the caller's included, that a run of task size n takes for a
// file that announces s solutions and holds at most bytes_left more bytes,
// with `options` as CheckAnswer takes them: 1, or 2 to kDefaultThreads
// (or options.threads) as the rules of RunOptions allow. It asks the system only
// what the options leave open, and only once the answer could matter.
int ThreadsForRun(int32_t n, int32_t s, uint64_t bytes_left, const RunOptions& options);

// The least bytes of the file a solution of task size n takes: each of its
// values is a digit or more and a byte of whitespace.
uint64_t LeastBytesPerSolution(int32_t n);

// The most address space the index of a run can take for the rest of a
// file: grown to every solution that the announced count s and the bytes
// left allow, with a margin for the allocator and the failure path.
uint64_t MostIndexBytes(int32_t n, int32_t s, uint64_t bytes_left,
                        TableMemory::Pages pages = TableMemory::Pages::kSmall);

// The pages that the index of a run asks for, with n, s and bytes_left as
// ThreadsForRun takes them. Large pages make its memory grow in steps of
// up to 2 MiB (SolutionIndex), which a tight limit may not hold where small
// ones fit: so large pages only where the index could reach them and the
// memory left (options.memory_left, else MemoryLeft()) holds the most it
// could take with them, margin included, and small ones otherwise;
// `beside` is what the run takes besides the index (the rings and stacks
// of its threads), which the memory left must hold too. Asks the system
// only when the file could reach large pages.
TableMemory::Pages PagesForRun(int32_t n, int32_t s, uint64_t bytes_left, const RunOptions& options,
                               uint64_t beside = 0);

// Checks the answer file of task size n whose bytes `input` delivers. Every
// solution that was read in whole before a read error is judged as usual;
// the solution during whose reading the error came (or the count s, when it
// came that early) makes the result kReadError. The end of the input and a
// byte 26 are no read error.
// Memory running out makes it kOutOfMemory.
// REQUIRES: 0 <= n <= kMaxTaskSize.
// The verdict does not depend on `options`.
Verdict CheckAnswer(int32_t n, ByteSource& input, const RunOptions& options = {});

// What a run with a listener found besides the problems it told.
struct ListenedRun {
  // CheckAnswer's verdict on the file: its first problem, else the read
  // error, else the success verdict. Nothing when the listener stopped the
  // run before any problem.
  std::optional<Verdict> verdict;
  int32_t announced = 0;    // the count s as the checker reads it: 0 when none could be read
  bool count_read = false;  // the file starts with a number
  // The input failed (an I/O error) while solution k was read; 0 for the
  // count. Nothing from there on is judged.
  std::optional<int64_t> read_error_at;
  // Numbers after the last announced solution (after the count when it
  // announces none), up to the first thing that is no number; counted only
  // when the run read to the last announced solution. The checker reads
  // none of them.
  int64_t numbers_after = 0;
  bool stopped = false;  // the listener wanted no more, and the run stopped early
};

// The run of CheckAnswer on the calling thread, telling `listener` every
// problem as it goes on past each (RunListener), and then counting the
// numbers after the last announced solution. Its verdict is CheckAnswer's,
// since the first problem it tells is the one at which CheckAnswer stops.
// Memory running out throws std::bad_alloc.
// REQUIRES: 0 <= n <= kMaxTaskSize.
ListenedRun CheckAnswerListening(int32_t n, ByteSource& input, RunListener& listener);

// Writes the two lines of a verdict, each ended and flushed: how every
// program prints the checker's verdict. Both lines are complete before the
// first is written, so that nothing can stop the verdict halfway.
void WriteVerdictLines(OutputSink& out, const VerdictLines& lines);
// The same for `verdict` on the answer file called `name` (LinesOf).
void WriteVerdict(OutputSink& out, const Verdict& verdict, std::string_view name);
// The out-of-memory verdict's lines, written without allocating: for a
// program that has no memory even to start in.
void WriteOutOfMemoryVerdict(OutputSink& out);

// Checks the answer file called `name` whose bytes `input` delivers, with the
// task size from the name (TaskSizeFromName), and writes the verdict to
// `out`. The input is closed (destroyed) at the verdict: before the success
// verdict is written, after a failure verdict.
void CheckAnswerFile(std::string_view name, std::unique_ptr<ByteSource> input, OutputSink& out);

// Opens the file with the given name; null when it cannot be opened.
using Opener = std::function<std::unique_ptr<ByteSource>(const std::string& name)>;

// The whole program: `args` are the command-line arguments after the program
// name. Anything but exactly one gets the usage texts; a file that cannot be
// opened gets the open-failure verdict; otherwise the file is checked.
void RunChecker(std::span<const std::string> args, const Opener& open, OutputSink& out);

}  // namespace checker

#endif  // CHECKER_RUN_H_
