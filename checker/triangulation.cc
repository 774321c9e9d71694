#include "checker/triangulation.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "checker/equivalence.h"
#include "checker/geometry.h"

namespace checker {

namespace {

// The highest vertex of a nonempty set of the word-set path, where vertex v
// is bit v.
inline int32_t HighestVertex(uint64_t nonempty) {
#if defined(__GNUC__)
  return __builtin_clzll(nonempty) ^ 63;  // no test for an empty set
#else
  return 63 - std::countl_zero(nonempty);
#endif
}

// What the fast paths give their triangles to: Check's keeps the shapes,
// the run's fast path their codes and the row's hash, from tables by the
// arcs where the polygon is small enough for them.
struct ShapeSink {
  int32_t n;
  triangle* shapes;
  void operator()(size_t t, int32_t p, int32_t q, int32_t r) const {
    shapes[t] = shapeOf(n, p, q, r);
  }
};

struct TabledCodeSink {
  const ShapeCodes::ArcTables& tables;
  uint16_t* row;
  uint64_t hash;
  void operator()(size_t t, int32_t p, int32_t q, int32_t r) {
    const size_t at =
        ShapeCodes::ArcIndex(static_cast<uint32_t>(q - p), static_cast<uint32_t>(r - q));
    row[t] = tables.codes[at];
    hash += tables.weights[at];
  }
};

struct ArcCodeSink {
  const uint16_t* codes;  // ShapeCodes::arc_codes()
  size_t stride;          // n + 2
  const ShapeCodes& weights;
  uint16_t* row;
  uint64_t hash;
  void operator()(size_t t, int32_t p, int32_t q, int32_t r) {
    const uint16_t code =
        codes[static_cast<uint32_t>(q - p) * stride + static_cast<uint32_t>(r - q)];
    row[t] = code;
    hash += weights.Weight(code);
  }
};

struct ComputedCodeSink {
  const ShapeCodes& codes;
  uint16_t* row;
  uint64_t hash;
  void operator()(size_t t, int32_t p, int32_t q, int32_t r) {
    const uint16_t code = codes.ComputedCodeOfArcs(q - p, r - q);
    row[t] = code;
    hash += codes.Weight(code);
  }
};

}  // namespace

TriangulationCheck::TriangulationCheck(int32_t n, int32_t word_set_limit)
    : n_(n), vertices_(n + 2), word_sets_(n + 2 <= std::min(word_set_limit, kWordSetLimit)) {
  const size_t diagonals = n > 1 ? static_cast<size_t>(n - 1) : 0;
  const auto vertices = static_cast<size_t>(vertices_);
  los_.resize(diagonals);
  his_.resize(diagonals);
  if (word_sets_) {
    higher_.resize(vertices + 1);
    for (size_t p = 1; p < vertices; ++p) higher_[p] = uint64_t{1} << (p + 1);
    fresh_higher_ = higher_;
  } else {
    sorted_los_.resize(diagonals);
    sorted_his_.resize(diagonals);
    third_corner_.resize(diagonals);
    counts_.resize(vertices + 1);  // indexed by a higher end, 0 ... last
    offsets_.resize(vertices + 1);
    max_higher_.resize(vertices + 1);
    for (size_t p = 1; p <= vertices; ++p) max_higher_[p] = static_cast<int32_t>(p + 1);
    fresh_max_higher_ = max_higher_;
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
  for (size_t i = 0; i < d.size(); ++i) {
    // The order of the ends is a coin toss, so a branch on it would be
    // mispredicted half the time; conditional moves pick them instead.
    const int32_t u = d[i].u;
    const int32_t v = d[i].v;
    const int32_t lo = u < v ? u : v;
    const int32_t hi = u < v ? v : u;
    if (IsNoDiagonal(n_, lo, hi)) return IncorrectDiagonal(k, static_cast<int64_t>(i + 1), d[i]);
    los_[i] = lo;
    his_[i] = hi;
    lowest = lo < lowest ? lo : lowest;
    highest = hi > highest ? hi : highest;
  }
  const bool all_vertices = lowest >= 1 && highest <= vertices_;
  ShapeSink sink{n_, triangles_.data()};
  if (all_vertices) word_sets_ ? BuildWordSets() : CountHigherEnds();
  if (all_vertices && (word_sets_ ? WalkWordSets(sink) : WalkSorted(sink))) {
    triangle_count_ = static_cast<size_t>(n_);
    return std::nullopt;
  }
  return WhyNoTriangulation(k, d);
}

bool TriangulationCheck::Encodes(std::span<const diag> d, const ShapeCodes& codes, uint16_t* row,
                                 uint64_t& hash) {
  // Check's first test, and its fast path's condition (every end a vertex),
  // with no reason kept: anything else fails. The word-set path's sets are
  // built on the way.
  const int32_t n = n_;
  const int32_t last = vertices_;
  const size_t m = d.size();
  int32_t* const los = los_.data();
  int32_t* const his = his_.data();
  uint64_t* const higher = higher_.data();
  int32_t* const counts = counts_.data();
  // The word-set path's sets are built, or the sorting path's higher ends
  // counted, on the way.
  auto first_pass = [&](auto word_sets) {
    for (size_t i = 0; i < m; ++i) {
      const int32_t u = d[i].u;
      const int32_t v = d[i].v;
      const int32_t lo = u < v ? u : v;
      const int32_t hi = u < v ? v : u;
      if (IsNoDiagonal(n, lo, hi) || lo < 1 || hi > last) {
        word_sets ? ClearWordSets() : ClearCounts(i);
        return false;
      }
      los[i] = lo;
      his[i] = hi;
      if (word_sets) {
        higher[static_cast<uint32_t>(lo)] |= uint64_t{1} << hi;
      } else {
        ++counts[static_cast<uint32_t>(hi)];
      }
    }
    return true;
  };
  if (!(word_sets_ ? first_pass(std::true_type{}) : first_pass(std::false_type{}))) return false;
  auto walk = [&](auto sink) {
    const bool triangulation = word_sets_ ? WalkWordSets(sink) : WalkSorted(sink);
    hash = sink.hash;
    return triangulation;
  };
  if (const ShapeCodes::ArcTables* tables = codes.arc_tables()) {
    return walk(TabledCodeSink{*tables, row, 0});
  }
  if (!codes.arc_codes().empty()) {
    return walk(ArcCodeSink{codes.arc_codes().data(), static_cast<size_t>(last), codes, row, 0});
  }
  return walk(ComputedCodeSink{codes, row, 0});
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

// Both fast paths leave their tables as they found them. The counts are
// undone entry by entry as they are summed; the neighbours' tables are
// copied whole, at the end of the walk, from a copy kept as they are
// between solutions (a few wide stores, where undoing each diagonal's change
// took a load, a shift and a store). Done at the start of a walk instead,
// those wide stores would be read back by the first updates of their
// entries before they reach the cache, which processors forward slowly.

void TriangulationCheck::CountHigherEnds() {
  for (size_t i = 0; i < his_.size(); ++i) ++counts_[static_cast<uint32_t>(his_[i])];
}

void TriangulationCheck::ClearCounts(size_t diagonals) {
  for (size_t i = 0; i < diagonals; ++i) counts_[static_cast<uint32_t>(his_[i])] = 0;
}

template <typename Sink>
bool TriangulationCheck::WalkSorted(Sink& sink) {
  const int32_t last = vertices_;
  const size_t m = los_.size();
  const int32_t* const los = los_.data();
  const int32_t* const his = his_.data();
  int32_t* const sorted_los = sorted_los_.data();
  int32_t* const sorted_his = sorted_his_.data();
  int32_t* const counts = counts_.data();
  int32_t* const offsets = offsets_.data();
  int32_t* const third_corner = third_corner_.data();
  int32_t* const max_higher = max_higher_.data();

  // The diagonals by their higher end: a counting sort. The counts cover
  // every index a higher end can take, 0 included, so the running sums start
  // at the first slot; they go back to zero on the way.
  int32_t sum = 0;
  for (size_t v = 0; v < counts_.size(); ++v) {
    const int32_t here = counts[v];
    counts[v] = 0;
    offsets[v] = sum;
    sum += here;
  }
  for (size_t i = 0; i < m; ++i) {
    const auto to = static_cast<size_t>(offsets[static_cast<uint32_t>(his[i])]++);
    sorted_los[to] = los[i];
    sorted_his[to] = his[i];
  }

  // Taken by ascending higher end, diagonal p-r finds in max_higher_[p] the
  // largest neighbour of p below r, its q; at the end max_higher_[p] is p's
  // largest higher neighbour (for vertex 1, the largest below the last).
  // Between solutions it holds p + 1.
  for (size_t t = 0; t < m; ++t) {
    int32_t& top = max_higher[static_cast<uint32_t>(sorted_los[t])];
    third_corner[t] = top;
    top = sorted_his[t];
  }

  bool triangulation = true;
  for (size_t t = 0; t < m; ++t) {
    const int32_t q = third_corner[t];
    sink(t, sorted_los[t], q, sorted_his[t]);
    triangulation &= max_higher[static_cast<uint32_t>(q)] == sorted_his[t];
  }
  if (last >= 3) sink(m, 1, max_higher[1], last);
  std::memcpy(max_higher, fresh_max_higher_.data(), max_higher_.size() * sizeof(int32_t));
  return triangulation;
}

// Vertex v is bit v of a word: the neighbour of p just below r is the
// highest bit of p's word below r's, and a vertex's largest higher neighbour
// its highest bit, r exactly when r's bit is set and no higher one. No
// sorting is needed. No set whose highest bit is looked for is empty: p's
// below r holds p + 1. Between solutions each vertex's word holds its next
// vertex alone.

void TriangulationCheck::BuildWordSets() {
  for (size_t i = 0; i < los_.size(); ++i) {
    higher_[static_cast<uint32_t>(los_[i])] |= uint64_t{1} << his_[i];
  }
}

void TriangulationCheck::ClearWordSets() {
  std::memcpy(higher_.data(), fresh_higher_.data(), higher_.size() * sizeof(uint64_t));
}

template <typename Sink>
bool TriangulationCheck::WalkWordSets(Sink& sink) {
  const auto last = static_cast<uint32_t>(vertices_);
  const size_t m = los_.size();
  const int32_t* const los = los_.data();
  const int32_t* const his = his_.data();
  const uint64_t* const higher = higher_.data();
  // Accumulates, from each test, the bits at or above r that a vertex's word
  // must not hold: none, when every test passes.
  uint64_t wrong = 0;
  for (size_t t = 0; t < m; ++t) {
    const auto lo = static_cast<uint32_t>(los[t]);
    const auto hi = static_cast<uint32_t>(his[t]);
    const uint64_t hi_bit = uint64_t{1} << hi;
    const auto q = static_cast<uint32_t>(HighestVertex(higher[lo] & (hi_bit - 1)));
    sink(t, static_cast<int32_t>(lo), static_cast<int32_t>(q), static_cast<int32_t>(hi));
    wrong |= (higher[q] ^ hi_bit) >> hi;
  }
  if (last >= 3) {
    const auto q = static_cast<uint32_t>(HighestVertex(higher[1]));
    sink(m, 1, static_cast<int32_t>(q), static_cast<int32_t>(last));
    wrong |= (higher[q] ^ (uint64_t{1} << last)) >> last;
  }
  ClearWordSets();
  return wrong == 0;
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
  for (size_t i = 0; i < los_.size(); ++i) {
    if (los_[i] >= 1 && his_[i] <= last) join(los_[i], his_[i]);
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
