// One pass over an answer file that finds every problem in it, where the
// checker stops at the first: the checker's own run, with a listener
// (CheckAnswerListening), so that the reading, the checks, the index and
// the rules of leftovers and repeats are the checker's. An invalid solution
// gets the failure TriangulationCheck returns; a valid solution with the
// shapes of an earlier valid one gets "Solutions j and k are equivalent", j
// the first solution of its class; invalid solutions take no part in the
// equivalence check. Where the file's numbers end inside solution k, it is
// judged as the checker judges it (its failure comes first when it has one),
// then gets its "cannot be read" line, and the scan ends there. For n <= 1 a
// solution holds no numbers, so every solution after the first is judged as
// the second was, and all of them are reported at once: the cost is bounded
// by the file, not by the count it announces.

#ifndef EXPLAIN_SCAN_H_
#define EXPLAIN_SCAN_H_

#include <cstdint>
#include <optional>

#include "checker/byte_source.h"
#include "checker/records.h"
#include "checker/run_stages.h"
#include "checker/verdict.h"

namespace checker::explain {

struct ScanSummary {
  int32_t n = 0;
  int32_t announced = 0;    // the count s as the checker reads it: 0 when none could be read
  bool count_read = false;  // the file starts with a number
  // Solutions judged: those read in whole, and the one the numbers end in.
  int64_t read = 0;
  // Of those, solutions that fail a check of their own, or whose numbers end
  // inside them.
  int64_t invalid = 0;
  int64_t equivalent = 0;  // read in whole and valid, with the shapes of an earlier valid one
  int64_t classes = 0;     // read in whole, valid and the first of their class
  int64_t problems = 0;    // problems reported
  // The first problem reported: the checker's failure, when the file fails.
  std::optional<Failure> first_problem;
  // The numbers ran out inside this solution: its "cannot be read" failure.
  std::optional<Failure> unread;
  // The file could not be read (an I/O error) while solution k was read; 0
  // for the count. Nothing from there on is judged.
  std::optional<int64_t> read_error_at;
  // Numbers after the last announced solution (after the count when it
  // announces none), up to the first thing that is no number. The checker
  // reads none of them.
  int64_t numbers_after = 0;
  // The listener wanted nothing more, so the scan stopped early: the counts
  // cover the solutions up to there.
  bool stopped = false;
  // The checker's verdict, from the same run: nothing only when the scan
  // stopped before its first problem.
  std::optional<Verdict> verdict;
};

// What the scan tells as it goes: the checker's RunListener.
using ScanListener = RunListener;

// Reads the answer file of task size n from `input` to its end (or to the
// end of its last announced solution), telling `listener` what it finds.
// REQUIRES: 0 <= n <= kMaxTaskSize.
ScanSummary ScanAnswer(int32_t n, ByteSource& input, ScanListener& listener);

}  // namespace checker::explain

#endif  // EXPLAIN_SCAN_H_
