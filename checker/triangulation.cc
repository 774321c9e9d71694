#include "checker/triangulation.h"

#include <algorithm>
#include <bit>

#include "checker/geometry.h"

namespace checker {

TriangulationCheck::TriangulationCheck(int32_t n, int32_t word_set_limit)
    : n_(n), vertices_(n + 2), word_sets_(n + 2 <= word_set_limit) {
  const size_t diagonals = n > 1 ? static_cast<size_t>(n - 1) : 0;
  const auto vertices = static_cast<size_t>(vertices_);
  intervals_.resize(diagonals);
  if (word_sets_) {
    higher_.resize(vertices + 1);
  } else {
    by_hi_.resize(diagonals);
    third_corner_.resize(diagonals);
    counts_.resize(vertices + 1);  // indexed by a higher end, 0 ... last
    max_higher_.resize(vertices + 1);
  }
  // A fast path finds one triangle per diagonal and one more.
  triangles_.resize(diagonals + 1);
}

size_t TriangulationCheck::BytesFor(int32_t n) {
  const auto vertices = static_cast<size_t>(n) + 2;
  return 128 * vertices + 8 * vertices * ((vertices + 63) / 64) + 4096;
}

std::optional<Failure> TriangulationCheck::Check(int64_t k, std::span<const diag> d) {
  // Every end is a vertex when the lowest is at least 1 and the highest at
  // most the last: two running extremes instead of a test per end.
  int32_t lowest = 1;
  int32_t highest = vertices_;
  Interval* const intervals = intervals_.data();
  for (size_t i = 0; i < d.size(); ++i) {
    // The order of the ends is a coin toss, so a branch on it would be
    // mispredicted half the time; conditional moves pick them instead. They
    // are picked exactly as length() picks them, so that the compiler picks
    // them once for both.
    const int32_t u = d[i].u;
    const int32_t v = d[i].v;
    const int32_t lo = u < v ? u : v;
    const int32_t hi = u < v ? v : u;
    if (length(n_, u, v) < 2) return IncorrectDiagonal(k, static_cast<int64_t>(i + 1), d[i]);
    intervals[i] = {lo, hi};
    lowest = lo < lowest ? lo : lowest;
    highest = hi > highest ? hi : highest;
  }
  const bool all_vertices = lowest >= 1 && highest <= vertices_;
  if (all_vertices && (word_sets_ ? TriangulatesWithWordSets() : TriangulatesBySorting())) {
    return std::nullopt;
  }
  return WhyNoTriangulation(k, d);
}

// Both fast paths decide by one test, here proved.
//
// For each vertex p, its higher neighbours in ascending order are p + 1, the
// higher ends of its diagonals, and for vertex 1 the last vertex. For a
// diagonal p-r, take q, the neighbour of p just below r; for the closing side
// take q, the neighbour of vertex 1 just below the last vertex, with r the
// last vertex. The test of the edge: q's largest higher neighbour is r.
//
// A triangulation passes every test. The triangles whose smallest corner is p
// are exactly (p, q, r) for consecutive higher neighbours q < r of p (a
// neighbour between them would cross q-r), and q's largest higher neighbour
// is then r (an edge from q beyond r would cross p-r). Each diagonal p-r
// closes one such pair with the neighbour before it, and the closing side one
// more: n triangles, which the fast paths collect.
//
// When the diagonals' tests pass, no two edges cross. Suppose a < c < b < d
// with a-b and c-d edges. c is no neighbour of a, since the neighbour of a
// after c would be c's largest higher neighbour, below d. So c lies between
// consecutive neighbours q < r of a, with a < q and r <= b; then
// q < c < r < d, so q-r and c-d cross, and q-r is shorter than a-b. By
// descent some side would be crossed, which no edge can do. Since b < d, r is
// never the last vertex: the pair is always a diagonal's, not the closing
// side's.
//
// What is left is a repeated diagonal: with none, n - 1 different diagonals
// between vertices, none crossing, are a triangulation. Each path has its own
// guard against repeats:
// - On the sorting path, the second copy of p-r comes after the first, so its
//   q is r itself, whose largest higher neighbour lies above r: the copy's
//   own test fails. The closing side needs no test there.
// - On the word-set path, both copies see the same bits, so their tests are
//   those of the different diagonals alone, and the closing side's test is
//   the guard. At most n - 2 different diagonals remain, so one face of the
//   edges, with corners v1 < v2 < ... < vt, has t >= 4. v2 and vt are
//   consecutive neighbours of v1 (a neighbour between them would cut the face
//   or cross its sides), and v2's largest higher neighbour is v3, not vt (an
//   edge from v2 beyond v3 would do the same). So the test of v1-vt fails: the
//   test of that diagonal, or the closing side's when v1-vt is the closing
//   side (the pentagon's 1-3 written twice).

bool TriangulationCheck::TriangulatesBySorting() {
  const int32_t last = vertices_;
  const size_t m = intervals_.size();

  // The diagonals by their higher end: a counting sort. counts_ covers
  // every index a higher end can take, 0 included, so the running sums start
  // at the first slot.
  std::fill(counts_.begin(), counts_.end(), 0);
  for (size_t i = 0; i < m; ++i) ++counts_[static_cast<size_t>(intervals_[i].hi)];
  int32_t sum = 0;
  for (int32_t& count : counts_) {
    const int32_t here = count;
    count = sum;
    sum += here;
  }
  for (size_t i = 0; i < m; ++i) {
    const Interval e = intervals_[i];
    by_hi_[static_cast<size_t>(counts_[static_cast<size_t>(e.hi)]++)] = e;
  }

  // Taken by ascending higher end, diagonal p-r finds in max_higher_[p] the
  // largest neighbour of p below r, its q; at the end max_higher_[p] is p's
  // largest higher neighbour (for vertex 1, the largest below the last).
  for (int32_t p = 1; p <= last; ++p) max_higher_[static_cast<size_t>(p)] = p + 1;
  for (size_t t = 0; t < m; ++t) {
    const Interval e = by_hi_[t];
    int32_t& top = max_higher_[static_cast<size_t>(e.lo)];
    third_corner_[t] = top;
    top = e.hi;
  }

  bool triangulation = true;
  for (size_t t = 0; t < m; ++t) {
    const Interval e = by_hi_[t];
    const int32_t q = third_corner_[t];
    triangles_[t] = shapeOf(n_, e.lo, q, e.hi);
    triangulation &= max_higher_[static_cast<size_t>(q)] == e.hi;
  }
  size_t count = m;
  if (last >= 3) triangles_[count++] = shapeOf(n_, 1, max_higher_[1], last);
  triangle_count_ = count;
  return triangulation;
}

bool TriangulationCheck::TriangulatesWithWordSets() {
  // Vertex v is bit v - 1 of a word: the neighbour of p just below r is the
  // highest bit of p's word below r's, and a vertex's largest higher
  // neighbour its highest bit. No sorting is needed.
  const int32_t last = vertices_;
  const size_t m = intervals_.size();
  auto bit = [](int32_t v) { return uint64_t{1} << (v - 1); };
  auto highest = [](uint64_t bits) { return 64 - std::countl_zero(bits); };  // 0 for none

  uint64_t* const higher = higher_.data();
  for (int32_t p = 1; p < last; ++p) higher[p] = bit(p + 1);
  higher[last] = 0;
  for (size_t i = 0; i < m; ++i) higher[intervals_[i].lo] |= bit(intervals_[i].hi);

  bool triangulation = true;
  for (size_t t = 0; t < m; ++t) {
    const Interval e = intervals_[t];
    const int32_t q = highest(higher[e.lo] & (bit(e.hi) - 1));
    triangles_[t] = shapeOf(n_, e.lo, q, e.hi);
    triangulation &= highest(higher[q]) == e.hi;
  }
  size_t count = m;
  if (last >= 3) {
    const int32_t q = highest(higher[1]);
    triangles_[count++] = shapeOf(n_, 1, q, last);
    triangulation &= highest(higher[q]) == last;
  }
  triangle_count_ = count;
  return triangulation;
}

Failure TriangulationCheck::WhyNoTriangulation(int64_t k, std::span<const diag> d) {
  // The first crossing pair: the smallest first number, then the smallest
  // second. Ends that are no vertex take part with their values.
  for (size_t i = 0; i < d.size(); ++i) {
    for (size_t j = i + 1; j < d.size(); ++j) {
      if (cross(d[i], d[j])) {
        return Crossing(k, static_cast<int64_t>(i + 1), static_cast<int64_t>(j + 1));
      }
    }
  }

  // Otherwise the count check fails: the triples of vertices joined pairwise
  // by sides and the diagonals between vertices. Row p of the matrix holds p's
  // neighbours as bits; each edge p-q with p < q is the base of as many
  // triangles as p and q have common neighbours above q.
  const int32_t last = vertices_;
  const size_t words = static_cast<size_t>(last) / 64 + 1;  // bits 0 ... last
  adjacency_.assign(words * static_cast<size_t>(last + 1), 0);
  auto row = [&](int32_t p) { return adjacency_.data() + static_cast<size_t>(p) * words; };
  auto join = [&](int32_t p, int32_t q) {
    row(p)[static_cast<size_t>(q) / 64] |= uint64_t{1} << (q % 64);
    row(q)[static_cast<size_t>(p) / 64] |= uint64_t{1} << (p % 64);
  };
  for (int32_t p = 1; p < last; ++p) join(p, p + 1);
  join(1, last);
  for (const Interval& e : intervals_) {
    if (e.lo >= 1 && e.hi <= last) join(e.lo, e.hi);
  }

  // The bits of a row above vertex v, in the word that holds v.
  auto above = [](int32_t v) { return ~uint64_t{0} << (v % 64) << 1; };
  int64_t count = 0;
  for (int32_t p = 1; p <= last; ++p) {
    const uint64_t* neighbours_of_p = row(p);
    for (size_t pw = static_cast<size_t>(p) / 64; pw < words; ++pw) {
      uint64_t higher = neighbours_of_p[pw];
      if (pw == static_cast<size_t>(p) / 64) higher &= above(p);
      for (; higher != 0; higher &= higher - 1) {
        const auto q = static_cast<int32_t>(pw * 64) + std::countr_zero(higher);
        const uint64_t* neighbours_of_q = row(q);
        for (size_t w = pw; w < words; ++w) {
          uint64_t common = neighbours_of_p[w] & neighbours_of_q[w];
          if (w == pw) common &= above(q);
          count += std::popcount(common);
        }
      }
    }
  }
  return TriangleCount(k, count);
}

}  // namespace checker
