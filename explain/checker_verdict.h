// The checker's own verdict on an answer file: the two lines it prints.

#ifndef EXPLAIN_CHECKER_VERDICT_H_
#define EXPLAIN_CHECKER_VERDICT_H_

#include <cstdint>
#include <string_view>

#include "checker/verdict.h"
#include "explain/scan.h"

namespace checker::explain {

struct CheckerVerdict {
  Verdict verdict;
  VerdictLines lines;  // as the checker prints them
};

// The checker's verdict on the file that the scan read, as the checker
// writes it for a file whose name gives n: the scan is the checker's own
// run, so its verdict is.
// REQUIRES: summary.verdict, which the scan has unless it stopped before
// its first problem.
CheckerVerdict VerdictOfScan(const ScanSummary& summary, std::string_view name);

}  // namespace checker::explain

#endif  // EXPLAIN_CHECKER_VERDICT_H_
