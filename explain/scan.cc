#include "explain/scan.h"

#include "checker/run.h"

namespace checker::explain {

namespace {

// Counts what the run tells into the summary, and passes it on.
class Counting final : public ScanListener {
 public:
  Counting(ScanListener& next, ScanSummary& summary) : next_(next), summary_(summary) {}

  void Problem(const Failure& failure, int64_t last, std::span<const diag> d) override {
    const int64_t solutions = last - failure.solution + 1;
    if (!summary_.first_problem) summary_.first_problem = failure;
    summary_.problems += solutions;
    if (failure.check == Failure::Check::kUnread) {
      // A solution cut off is invalid, whatever its leftovers make of it:
      // it counts once, as invalid, with a problem told of it before.
      summary_.unread = failure;
      if (last_told_ == failure.solution) {
        if (last_equivalent_) {
          --summary_.equivalent;
          ++summary_.invalid;
        }
      } else {
        ++summary_.invalid;
      }
    } else {
      last_equivalent_ = failure.check == Failure::Check::kEquivalent;
      (last_equivalent_ ? summary_.equivalent : summary_.invalid) += solutions;
    }
    last_told_ = failure.solution;
    next_.Problem(failure, last, d);
  }

  void Accepted(int64_t k, std::span<const diag> d) override {
    ++summary_.classes;
    next_.Accepted(k, d);
  }

  bool wants_more() const override { return next_.wants_more(); }

 private:
  ScanListener& next_;
  ScanSummary& summary_;
  int64_t last_told_ = 0;  // the solution of the last problem told
  bool last_equivalent_ = false;
};

}  // namespace

ScanSummary ScanAnswer(int32_t n, ByteSource& input, ScanListener& listener) {
  ScanSummary summary;
  summary.n = n;
  Counting counting(listener, summary);
  const ListenedRun run = CheckAnswerListening(n, input, counting);
  summary.announced = run.announced;
  summary.count_read = run.count_read;
  summary.read = summary.classes + summary.equivalent + summary.invalid;
  summary.read_error_at = run.read_error_at;
  summary.numbers_after = run.numbers_after;
  summary.stopped = run.stopped;
  summary.verdict = run.verdict;
  return summary;
}

}  // namespace checker::explain
