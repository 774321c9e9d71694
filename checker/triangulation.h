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
// solution that passes allocates nothing and costs time linear in n. A
// solution that fails may cost more (the first crossing pair is searched for
// among all pairs), but only once: its failure ends the run.
class TriangulationCheck {
 public:
  // Polygons of up to `word_set_limit` vertices (at most 64) are checked
  // with each vertex's neighbours as the bits of one word, larger ones by
  // sorting; both give the same answers, and tests lower the limit to cover
  // the second way on small polygons.
  // REQUIRES: 0 <= n <= kMaxTaskSize; word_set_limit <= 64.
  explicit TriangulationCheck(int32_t n, int32_t word_set_limit = 64);

  // Checks solution number k, whose diagonals are d (d[0] is diagonal 1).
  // Returns nothing when it passes; then triangles() holds the shapes of its
  // n triangles, in no particular order. Returns the reason line when it
  // fails.
  // REQUIRES: d.size() == max(n - 1, 0).
  std::optional<std::string> Check(int32_t k, std::span<const diag> d);

  std::span<const triangle> triangles() const { return {triangles_.data(), triangle_count_}; }

 private:
  struct Interval {
    int32_t lo;
    int32_t hi;
  };
  // An interval still open in the sweep: a side, a diagonal or the closing
  // side, with the number of intervals found directly inside it so far and
  // where the first of them ends.
  struct Open {
    int32_t lo;
    int32_t hi;
    int32_t children;
    int32_t mid;
  };

  // The usual case: every end is a vertex, and the diagonals with the sides
  // form a triangulation. Returns true, with the triangles collected, when
  // they do; false when it cannot tell (a crossing, a repeated diagonal).
  // Its loops have almost no branch that depends on the data.
  bool CheckTriangulation();
  // The same for polygons of at most 64 vertices, with bit sets.
  bool CheckSmallTriangulation();
  // Every other case, which always fails: the exact count of the triangles,
  // and the first crossing pair if there is one.
  std::optional<std::string> CheckExactly(int32_t k, std::span<const diag> d, bool all_vertices);
  // True when two of intervals_ cross, found by sorting them all; for
  // solutions with ends that are no vertex.
  bool AnyCrossingAmongAll() const;
  // Sweeps the polygon's sides and the diagonals between its vertices from
  // left to right, collecting the triangles. Returns false when two of the
  // diagonals cross.
  bool Sweep();

  int32_t n_;
  int32_t vertices_;                 // n + 2
  bool word_sets_;                   // CheckSmallTriangulation applies
  std::vector<Interval> intervals_;  // per diagonal, its ends in ascending order

  // CheckTriangulation's: the diagonals sorted by hi, the counting sort's
  // counts, per diagonal the apex of the triangle inside it, and per vertex
  // its largest higher neighbour (for vertex 1, the largest below the last
  // vertex).
  std::vector<Interval> edges_;
  std::vector<int32_t> counts_;
  std::vector<int32_t> apex_;
  std::vector<int32_t> max_higher_;
  // CheckSmallTriangulation's: per vertex, its higher neighbours as bits.
  std::vector<uint64_t> higher_;

  // The sweep's: the diagonals between vertices, listed by their lower end
  // (first_[p] is the first diagonal from p, next_[i] the one after diagonal
  // i, -1 ends a list), one vertex's higher ends, and the stack.
  std::vector<int32_t> first_;
  std::vector<int32_t> next_;
  std::vector<int32_t> group_;
  std::vector<Open> open_;

  std::vector<triangle> triangles_;
  size_t triangle_count_ = 0;
};

// The reason lines of the three checks. k is the solution's number, i and j
// diagonal numbers counted from 1.
std::string IncorrectDiagonalReason(int32_t k, int32_t i, diag e);
std::string CrossingReason(int32_t k, int32_t i, int32_t j);
std::string TriangleCountReason(int32_t k, int64_t count);

}  // namespace checker

#endif  // CHECKER_TRIANGULATION_H_
