// Whether one solution's diagonals cut the polygon into triangles, and the
// shapes of the triangles they form.

#ifndef CHECKER_TRIANGULATION_H_
#define CHECKER_TRIANGULATION_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "checker/records.h"
#include "checker/verdict.h"

namespace checker {

class ShapeCodes;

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
// There are three ways through a solution once its diagonals have passed
// check 1. When every end is a vertex, a fast path decides whether the
// diagonals form a triangulation: with each vertex's neighbours as the bits
// of one word for polygons of up to 63 vertices, by sorting the diagonals for
// larger ones. A fast path returns true exactly when the diagonals form a
// triangulation, with its triangles collected, and false exactly when they do
// not; false therefore means the solution fails, and only which check fails
// and why is left open. The failure path answers that, plainly: the first
// crossing pair by searching all pairs in order, otherwise the number of
// triangles, counted from an adjacency bit set. It costs more than a fast
// path, but a failure ends the run, so it runs once.
//
// The object holds scratch tables sized from n, so that checking a solution
// that passes allocates nothing and costs time linear in n.
class TriangulationCheck {
 public:
  // Polygons of up to `word_set_limit` vertices (at most kWordSetLimit)
  // take the word-set path, larger ones the sorting path; both give the
  // same answers, and tests lower the limit to run the second on small
  // polygons.
  // REQUIRES: 0 <= n <= kMaxTaskSize.
  explicit TriangulationCheck(int32_t n, int32_t word_set_limit = kWordSetLimit);

  // The largest polygon whose vertices are bits of one 64-bit word, vertex v
  // as bit v.
  static constexpr int32_t kWordSetLimit = 63;

  // Checks solution number k, whose diagonals are d (d[0] is diagonal 1).
  // Returns nothing when it passes; then triangles() holds the shapes of its
  // n triangles, in no particular order. Returns why it fails otherwise.
  // REQUIRES: d.size() == max(n - 1, 0).
  std::optional<Failure> Check(int64_t k, std::span<const diag> d);

  std::span<const triangle> triangles() const { return {triangles_.data(), triangle_count_}; }

  // The fast path of a run's validation, with the shape codes found on the
  // way: true exactly when the diagonals form a triangulation, the case in
  // which Check passes; then `row` holds the codes of the n triangles, in no
  // particular order, and `hash` their ShapeCodes::RowHash. False
  // otherwise, with row and hash unspecified: Check says why. It allocates
  // nothing and costs time linear in n.
  // REQUIRES: d.size() == max(n - 1, 0); `codes` is for task size n; room
  // for n codes at row.
  bool Encodes(std::span<const diag> d, const ShapeCodes& codes, uint16_t* row, uint64_t& hash);

  // The heap a check of task size n takes, its failure path's table
  // included, generously: its tables are a few words per vertex, and the
  // adjacency bits a word per 64 vertices for each vertex.
  static size_t BytesFor(int32_t n);

 private:
  // The fast paths, which give each triangle they find to `sink` as
  // sink(t, p, q, r): triangle t, counted from 0, has the corners p < q < r.
  // REQUIRES: every end in los_ and his_ is a vertex.
  // The word-set path is in three steps: the sets are built from the
  // diagonals, walked, and cleared again (ClearWordSets() sets them as they
  // are between solutions; the walk does it at its end).
  template <typename Sink>
  bool WalkWordSets(Sink& sink);
  void BuildWordSets();
  void ClearWordSets();
  // The sorting path likewise: the diagonals' higher ends counted, then
  // sorted and walked, which leaves the counts at zero again (ClearCounts(m)
  // undoes counting the first m diagonals).
  template <typename Sink>
  bool WalkSorted(Sink& sink);
  void CountHigherEnds();
  void ClearCounts(size_t diagonals);
  // The failure path. REQUIRES: the diagonals are no triangulation.
  Failure WhyNoTriangulation(int64_t k, std::span<const diag> d);

  int32_t n_;
  int32_t vertices_;  // n + 2
  bool word_sets_;    // the word-set path applies
  // Per diagonal, its ends in ascending order. (Two tables of 32-bit values
  // rather than one of pairs: each value is read as it was written, which
  // spares the processor a pair read whole just after it was written in two
  // halves.)
  std::vector<int32_t> los_;
  std::vector<int32_t> his_;

  // The sorting path's: the diagonals sorted by their higher end, the
  // counting sort's counts and offsets, per sorted diagonal the third corner
  // of the triangle inside it, and per vertex its largest higher neighbour.
  std::vector<int32_t> sorted_los_;
  std::vector<int32_t> sorted_his_;
  std::vector<int32_t> counts_;   // zero between solutions
  std::vector<int32_t> offsets_;  // the counting sort's running sums
  std::vector<int32_t> third_corner_;
  std::vector<int32_t> max_higher_;
  std::vector<int32_t> fresh_max_higher_;  // max_higher_ between solutions
  // The word-set path's: per vertex, its higher neighbours as bits.
  std::vector<uint64_t> higher_;
  std::vector<uint64_t> fresh_higher_;  // higher_ between solutions
  // The failure path's: the adjacency matrix as rows of bits, made on first
  // use.
  std::vector<uint64_t> adjacency_;

  std::vector<triangle> triangles_;
  size_t triangle_count_ = 0;
};

}  // namespace checker

#endif  // CHECKER_TRIANGULATION_H_
