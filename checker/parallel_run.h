// The stages of a run (run_stages.h) spread over several threads, the
// reading itself included.
//
// A front thread cuts the input into chunks (chunks.h) and puts them in a
// ring; any thread tokenizes a chunk of plain numbers; the front thread takes
// the chunks' values in file order and stores them into batches of solutions,
// in a second ring. Any thread validates a batch; the calling thread indexes
// and judges the validated batches in file order. Every thread that would
// wait does whatever task is at hand instead: the front thread tokenizes the
// chunk it needs next, and the others validate the earliest batch there is,
// else tokenize the earliest chunk. So with two threads the work is shared as
// well as with more.
//
// At the first text that is not plain (a sign, any byte that is neither digit
// nor whitespace, a number of ten digits or more), at the end of the input
// and at a read error, the front thread hands the rest of the input to the
// exact reader and parses on with it, so that every rule for such text has
// one implementation only. Text is cut a ring of chunks ahead at most and
// solutions are stored a ring of batches ahead of the index at most, so what
// is in flight is bounded whatever the size of the file.
//
// Everything the threads work with is made by the caller before they start:
// the rings, each helper's validator, the hand-over to the exact reader.
// What a started thread allocates, exactly:
//   - any thread that indexes: the growth of the index (its blocks of rows
//     and its table), which is most of what a passing run allocates;
//   - any thread that validates: validation's failure path, once per
//     validator (the table for a failing solution's exact reason).
// Nothing else: cutting, tokenizing, storing and the exact reader work in
// room made beforehand, and no ring, slot, chunk or batch is made or freed
// by any thread but the caller, and by it only before the threads start or
// once it is alone.
//
// Should memory run out on any thread, the caller stops the other threads,
// joins them, frees what only they needed, and goes on alone from where the
// run stands: the batches stored ahead, then the front thread's own work,
// with nothing lost and nothing judged twice. Memory running out is the
// verdict only when it runs out on the caller alone. A thread that cannot
// start leaves the run with fewer threads. When the index finds the verdict,
// the other threads stop after the task at hand and are joined before the
// run returns. Which thread may touch which of the run's members is stated
// beside them (parallel_run.cc) and checked by Clang (-Wthread-safety).

#ifndef CHECKER_PARALLEL_RUN_H_
#define CHECKER_PARALLEL_RUN_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "checker/byte_source.h"
#include "checker/equivalence.h"
#include "checker/platform.h"
#include "checker/reader.h"
#include "checker/run_stages.h"
#include "checker/verdict.h"

namespace checker {

struct ParallelPlan {
  int threads = 2;            // the caller's included, at least 2
  size_t batches = 2;         // the ring of batches, at least 1
  size_t batch_capacity = 1;  // solutions per batch
  size_t chunks = 2;          // the ring of chunks, at least 1
  size_t block_size = Reader::kDefaultBlockSize;
  ThreadStarter* starter = nullptr;  // null: SystemThreads()
};

// The bytes of address space a spread run of task size n takes on top of a
// run on one thread, by its plan: the rings, the helpers' validators, the
// hand-over, and the threads' stacks.
size_t ParallelRunBytes(int32_t n, const ParallelPlan& plan);

// Runs the rest of the file through the stages on plan.threads threads, or
// as many of them as start. `reader` has read the input up to where `parser`
// stands, and nothing past it; from here on the run reads `input` directly,
// and hands the text it needs back to readers of its own. Returns the
// verdict, or nothing, having read nothing, when the run cannot be set up
// (no memory for its rings, or the front thread cannot start); the caller
// then runs the stages on its own.
// REQUIRES: `parser`, `codes` and `indexer` belong to one run of task size n,
// n >= 2; !parser.done(); !reader.failed().
std::optional<Verdict> RunInParallel(int32_t n, ByteSource& input, Reader& reader,
                                     BatchParser& parser, const ShapeCodes& codes,
                                     BatchIndexer& indexer, const ParallelPlan& plan);

}  // namespace checker

#endif  // CHECKER_PARALLEL_RUN_H_
