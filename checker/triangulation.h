// Whether one solution's diagonals cut the polygon into triangles, and the
// shapes of the triangles they form.

#ifndef CHECKER_TRIANGULATION_H_
#define CHECKER_TRIANGULATION_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checker/records.h"

namespace checker {

// Runs the checks of one solution, in this order, the first failure ending
// them:
//   1. every diagonal has a cyclic length of at least 2;
//   2. no two diagonals cross (the pair reported is the one with the smallest
//      first number, then the smallest second);
//   3. the polygon's sides and the diagonals with both ends among its
//      vertices form exactly n triangles.
// A triangle is any three vertices that are pairwise joined by a side or a
// diagonal. A solution passes exactly when it is a triangulation: n - 1
// different diagonals between vertices of the polygon, none crossing another,
// each written in either order.
//
// The object holds scratch tables sized from n once, so that checking a
// solution allocates nothing; its cost grows linearly with n.
class TriangulationCheck {
 public:
  // REQUIRES: 0 <= n <= kMaxTaskSize.
  explicit TriangulationCheck(int32_t n);

  // Checks solution number k, whose diagonals are d (d[0] is diagonal 1).
  // Returns nothing when it passes; then triangles() holds its n triangles,
  // ordered by their corners (p, q, r) as the lexicographic scan of all
  // vertex triples p < q < r would meet them. Returns the reason line when it
  // fails.
  // REQUIRES: d.size() == max(n - 1, 0).
  std::optional<std::string> Check(int32_t k, std::span<const diag> d);

  std::span<const triangle> triangles() const { return triangles_; }

 private:
  struct Interval {
    int32_t lo;
    int32_t hi;
  };

  // Fills sorted_ with the diagonals' ends as intervals lo < hi, ordered by
  // lo ascending and, for equal lo, hi descending.
  void SortIntervals(std::span<const diag> d);
  // True when two of the sorted intervals cross.
  bool AnyCrossing();
  // Collects the triangles of a solution none of whose diagonals cross.
  void CollectTriangles();

  int32_t n_;
  int32_t vertices_;  // n + 2
  std::vector<Interval> sorted_;
  std::vector<Interval> scratch_;
  std::vector<int32_t> counts_;      // for the counting sort, vertices_ + 2
  std::vector<int32_t> open_ends_;   // the sweep's stack of right ends
  std::vector<int32_t> max_higher_;  // per vertex, its largest higher neighbour
  std::vector<triangle> triangles_;
};

// The reason lines of the three checks. k is the solution's number, i and j
// diagonal numbers counted from 1.
std::string IncorrectDiagonalReason(int32_t k, int32_t i, diag e);
std::string CrossingReason(int32_t k, int32_t i, int32_t j);
std::string TriangleCountReason(int32_t k, int64_t count);

}  // namespace checker

#endif  // CHECKER_TRIANGULATION_H_
