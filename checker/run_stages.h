// The three stages of a run, over batches of consecutive solutions:
//   1. BatchParser reads the solutions' diagonals from the file;
//   2. BatchValidator checks each solution's diagonals and, for those that
//      pass, computes their shape codes and row hashes;
//   3. BatchIndexer takes the batches in file order, applies the
//      equivalence check and the unread-value rule, and finds the verdict.
// Every batch goes through the three in turn. The stages share nothing but
// the batch, and validation needs nothing from any other batch, so batches
// can be in different stages at once: a run may do them one after another on
// one thread or overlap them on several (parallel_run.h); the verdict is the
// same, since the index alone decides it, solution by solution in file order.
//
// Validation and the index keep their progress in the batch: work that an
// exception (memory running out) stopped can be taken up again where it
// stopped, on any thread, with nothing done twice.

#ifndef CHECKER_RUN_STAGES_H_
#define CHECKER_RUN_STAGES_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "checker/buffer.h"
#include "checker/equivalence.h"
#include "checker/reader.h"
#include "checker/records.h"
#include "checker/triangulation.h"
#include "checker/verdict.h"

namespace checker {

// What a run finds, told as it finds it, for a program that reports every
// problem of a file instead of the first (explain). A run with a listener
// goes on past each problem: a solution that fails validation takes no part
// in the index, one equivalent to an earlier solution is not added to it. It
// ends where the checker's reading would end at the latest: after the last
// announced solution, at the solution whose numbers run out, or at a read
// error; and earlier once the listener wants no more.
class RunListener {
 public:
  virtual ~RunListener() = default;

  // Problems, in solution order: solutions failure.solution to `last` each
  // have `failure`, with its own number as the solution (last ==
  // failure.solution for one problem). The failure's ReasonLine is the line
  // the checker would print for it, were it the file's first. `d` is the
  // first one's diagonals as they were judged (d[0] is diagonal 1). More
  // than one solution at once comes only for solutions that hold no numbers
  // (n <= 1): each after the second repeats the one before, to the count.
  virtual void Problem(const Failure& failure, int64_t last, std::span<const diag> d) = 0;

  // Solution k is valid and the first of its class.
  virtual void Accepted(int64_t k, std::span<const diag> d) = 0;

  // False once the listener needs nothing more; the run then stops.
  virtual bool wants_more() const { return true; }
};

// The solutions a batch of about `diagonals` diagonals holds for task size
// n: at least one.
size_t BatchCapacity(int32_t n, size_t diagonals);

// Consecutive solutions of a file, with what the stages found out about them.
// Its tables are sized once; a batch is reused for one set of solutions after
// another.
struct SolutionBatch {
  // REQUIRES: 0 <= n <= kMaxTaskSize; capacity >= 1.
  SolutionBatch(int32_t n, size_t capacity);

  std::span<diag> Diagonals(size_t i) {
    return {diagonals.data() + i * per_solution, per_solution};
  }
  std::span<const diag> Diagonals(size_t i) const {
    return {diagonals.data() + i * per_solution, per_solution};
  }
  // Solution i's shape codes: room to write them, and the row they make.
  uint16_t* RowToFill(size_t i) { return codes.data() + i * triangles; }
  std::span<const uint16_t> Row(size_t i) const {
    return {codes.data() + i * triangles, triangles};
  }
  size_t capacity() const { return unread.size(); }

  // The heap a batch of task size n for `capacity` solutions takes, with its
  // slot in a ring and the allocator's overhead: at least what the
  // constructor allocates, and little more.
  static size_t BytesFor(int32_t n, size_t capacity);

  size_t per_solution;  // diagonals of a solution: max(n - 1, 0)
  size_t triangles;     // triangles of a solution that passes: n

  // The parser's.
  int64_t first = 1;        // the number of the batch's first solution
  size_t count = 0;         // how many solutions it holds
  bool unreadable = false;  // a read error cut into its last solution
  bool last = false;        // no solution follows its last one
  Buffer<diag> diagonals;
  Buffer<int32_t> unread;  // per solution, as Reader::ReadSolution gives it

  // The validator's. Solutions 0 ... valid - 1 passed validation, with their
  // codes and hashes filled in; solution `valid`, when there is one, did not:
  // `failure` says why, or `error` holds what stopped its validation (such as
  // running out of memory). An unreadable last solution is left unvalidated.
  size_t valid = 0;
  std::optional<Failure> failure;
  std::exception_ptr error;
  Buffer<uint16_t> codes;
  Buffer<uint64_t> hashes;

  // The index's: how many of the solutions that passed validation it has
  // looked up; for each solution looked up, the number of the earlier
  // solution with the same shapes, or 0 when it is the first.
  size_t indexed = 0;
  Buffer<int32_t> earlier;
};

// Reads the solutions of a file into batches, in file order.
class BatchParser {
 public:
  // `reader` has read the count s and nothing after it.
  // REQUIRES: `reader` outlives the parser (or set_reader's replacement).
  BatchParser(int32_t n, int32_t s, Reader& reader);

  // Fills `batch` with the next solutions, as many as it holds or as are
  // left. Each starts as the one before it (the first as zeros), and a value
  // that cannot be read keeps what it held. Parsing stops for good after the
  // solution that a read error cuts into, and after the second solution that
  // reads nothing (because the input has failed, or because a solution has
  // no diagonals): that one repeats the one before it, so the verdict comes
  // by it at the latest. Once done(), fills the batch with nothing and marks
  // it the last.
  void Parse(SolutionBatch& batch) {
    Begin(batch);
    Fill(batch);
  }

  // Parse in steps, for a run that reads some of the text by other means:
  // Begin starts a batch; Store adds values that were read from the text
  // after the reader's (all of them successful reads); Fill goes on with the
  // reader, the rest of a solution begun by Store included, and closes the
  // batch. Between Store and Fill, set_reader may replace the reader with one
  // that reads on from the end of the stored values.
  void Begin(SolutionBatch& batch);
  // Returns how many of `values` it took: all of them, unless the batch
  // filled up or the solutions ended first (full()).
  size_t Store(SolutionBatch& batch, std::span<const int32_t> values);
  void Fill(SolutionBatch& batch);
  // Ends a batch that Store has filled: full(batch) holds.
  void Close(SolutionBatch& batch);

  // True when `batch` can take no more solutions, or none are left.
  bool full(const SolutionBatch& batch) const { return done_ || batch.count == batch.capacity(); }
  // True once the last batch has been filled.
  bool done() const { return done_; }

  void set_reader(Reader& reader) { reader_ = &reader; }

 private:
  // The diagonals solution `batch.count` starts with: the previous
  // solution's.
  std::span<const diag> Before(const SolutionBatch& batch) const;
  // Counts the solution at batch.count, once all of its values have been
  // read or have failed; `unread` as ReadSolution gives it.
  void Count(SolutionBatch& batch, int32_t unread, bool read_nothing);

  Reader* reader_;
  int32_t s_;
  int64_t next_ = 1;  // the number of the next solution
  bool done_;
  std::vector<diag> previous_;  // the diagonals of the last solution of the last batch
  size_t partial_ = 0;          // values of solution next_ that Store has stored
};

// Validates the solutions of batches, and encodes those that pass.
class BatchValidator {
 public:
  // REQUIRES: `codes` outlives the validator.
  BatchValidator(int32_t n, const ShapeCodes& codes);

  // Fills in the validator's part of `batch`, from its solution `from` on:
  // 0 for a batch just parsed, batch.valid to take up a validation that
  // batch.error stopped, batch.valid + 1 to go on past a solution that
  // failed (for a run with a listener); the solutions before `from` keep
  // what they hold, and batch.valid ends at the first that fails from there.
  // Throws nothing: an exception stops the batch at the solution it came
  // from (batch.error). Only the failure path allocates (a check's exact
  // reason), so memory can run out only at a solution that fails, and
  // validation taken up there stops there again.
  // REQUIRES: from <= batch.count.
  void Validate(SolutionBatch& batch, size_t from = 0);

 private:
  TriangulationCheck check_;
  const ShapeCodes& codes_;
};

// The index of the solutions accepted so far, fed with batches in file order,
// and the verdict it finds. A run has one, which one thread at a time fills
// (a spread run's threads take it in turns, a batch at a time): measured on
// three to four threads, one index cost less CPU time than one split in
// shards that threads fill at once, each growing tables of its own, and no
// more wall time (docs/performance.md).
class BatchIndexer {
 public:
  // `numbered`: the index keeps the number of each row's solution, as a run
  // with a listener needs, which adds to the index neither the solutions
  // that fail nor those after them.
  // `pages`: the memory the index asks for (SolutionIndex).
  explicit BatchIndexer(int32_t n, int32_t s, bool numbered = false,
                        TableMemory::Pages pages = TableMemory::Pages::kSmall);

  // Looks up and adds the solutions of `batch` that passed validation, from
  // where batch.indexed says, filling in batch.earlier for them. An
  // exception (such as memory running out) leaves the index as it was
  // before the solution it came from, and batch.indexed at that solution,
  // so that a later call takes up the work there. REQUIRES: `batch` has
  // been validated; every earlier batch has been indexed; no other thread
  // works on the index meanwhile.
  void Index(SolutionBatch& batch);

  // What judging a batch came to.
  struct Judged {
    // The run's verdict, once the run is over: the first problem of the file
    // (without a listener, the run is over there), else the read error or
    // the success verdict. Nothing while the run goes on, or when a listener
    // stopped it before any problem.
    std::optional<Verdict> verdict;
    // With a listener, where to go on in the batch after a solution that
    // failed validation: validate from there, index and judge from there;
    // 0 when the batch is judged.
    size_t resume = 0;
    bool stopped = false;                  // the listener wanted no more
    std::optional<int64_t> read_error_at;  // the solution a read error cut into
    // The run ended because the numbers did: inside a solution, or at a
    // read error.
    bool numbers_ended = false;
  };

  // Judges the solutions of an indexed batch, in file order,
  // from its solution `from` on. Without a listener the run is over at the
  // first solution that fails. With one, each problem is told to it and the
  // run goes on (see RunListener), each valid first of its class is told as
  // accepted. Rethrows the exception that stopped the batch's validation
  // when it reaches that solution.
  Judged Judge(const SolutionBatch& batch, size_t from = 0, RunListener* listener = nullptr);

  // The most address space the index for task size n takes while it grows
  // to `rows` rows (SolutionIndex::MostBytesFor).
  static uint64_t MostBytesFor(uint64_t rows, int32_t n,
                               TableMemory::Pages pages = TableMemory::Pages::kSmall);

 private:
  // Tells a problem: keeps the file's first as the verdict to be, and says
  // whether the run goes on (only with a listener that wants more).
  bool Tell(const Failure& failure, int64_t last, std::span<const diag> d, RunListener* listener);
  // The verdict at the end of the run, `otherwise` when no problem came.
  Verdict Final(const Verdict& otherwise) const;
  // A run that the listener stopped.
  Judged Stopped() const;
  // Judge, with a listener or without.
  template <bool kListening>
  Judged JudgeFrom(const SolutionBatch& batch, size_t from, RunListener* listener);

  int32_t s_;
  bool numbered_;
  SolutionIndex rows_;
  std::vector<int32_t> numbers_;  // numbered_: numbers_[j - 1], the solution that row j is
  std::optional<Failure> first_problem_;
};

// The stages of a run on the calling thread, one batch after another: a
// run on one thread, the first batch of a spread run, and the rest of a
// spread run whose threads cannot be set up.
struct OneThreadStages {
  // `reader` has read the count s and nothing after it. `numbered` and
  // `pages` as BatchIndexer takes them.
  OneThreadStages(int32_t n, int32_t s, Reader& reader, size_t capacity, bool numbered,
                  TableMemory::Pages pages = TableMemory::Pages::kSmall);

  // Parses, validates, indexes and judges the next batch, going on past
  // its problems with a listener. Judged::resume is always 0.
  BatchIndexer::Judged Next(RunListener* listener = nullptr);

  BatchParser parser;
  const ShapeCodes codes;
  BatchIndexer indexer;
  SolutionBatch batch;
  BatchValidator validator;
};

}  // namespace checker

#endif  // CHECKER_RUN_STAGES_H_
