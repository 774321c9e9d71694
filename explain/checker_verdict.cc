#include "explain/checker_verdict.h"

namespace checker::explain {

CheckerVerdict VerdictOfScan(const ScanSummary& summary, std::string_view name) {
  return {*summary.verdict, LinesOf(*summary.verdict, name)};
}

}  // namespace checker::explain
