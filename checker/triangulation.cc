#include "checker/triangulation.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "checker/geometry.h"

namespace checker {

std::string IncorrectDiagonalReason(int32_t k, int32_t i, diag e) {
  return "In solution " + std::to_string(k) + " diagonal " + std::to_string(i) +
         " is incorrect: " + std::to_string(e.u) + "-" + std::to_string(e.v);
}

std::string CrossingReason(int32_t k, int32_t i, int32_t j) {
  return "In solution " + std::to_string(k) + " diagonals " + std::to_string(i) + " and " +
         std::to_string(j) + " are crossing";
}

std::string TriangleCountReason(int32_t k, int64_t count) {
  return "In solution " + std::to_string(k) + "  " + std::to_string(count) +
         " triangles are obtained";
}

namespace {

// The first crossing pair in the order that names the smallest first number,
// then the smallest second. A crossing ends the run, so this quadratic search
// runs at most once, and only once a crossing is known to exist.
std::string FirstCrossing(int32_t k, std::span<const diag> d) {
  for (size_t i = 0; i < d.size(); ++i) {
    for (size_t j = i + 1; j < d.size(); ++j) {
      if (cross(d[i], d[j])) {
        return CrossingReason(k, static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1));
      }
    }
  }
  return {};  // not reached: the caller knows of a crossing
}

}  // namespace

TriangulationCheck::TriangulationCheck(int32_t n, int32_t word_set_limit)
    : n_(n), vertices_(n + 2), word_sets_(n + 2 <= word_set_limit) {
  const size_t diagonals = n > 1 ? static_cast<size_t>(n - 1) : 0;
  const auto vertices = static_cast<size_t>(vertices_);
  intervals_.resize(diagonals);
  if (word_sets_) {
    higher_.resize(vertices + 1);
  } else {
    edges_.resize(diagonals);
    apex_.resize(diagonals);
    counts_.resize(vertices + 1);  // indexed by a higher end, 0 ... last
    max_higher_.resize(vertices + 1);
  }
  first_.resize(vertices + 1);
  next_.resize(diagonals);
  group_.resize(diagonals);
  // The sweep pushes each diagonal and the closing side at most once, and
  // closes each at most once, with at most one triangle. The fast path finds
  // one triangle per diagonal and one more.
  open_.resize(diagonals + 1);
  triangles_.resize(diagonals + 1);
}

std::optional<std::string> TriangulationCheck::Check(int32_t k, std::span<const diag> d) {
  const int32_t last = vertices_;
  bool all_vertices = true;
  // The distance limits and the vertex range as unsigned comparisons, one
  // each. n >= 2 whenever there is a diagonal.
  const uint32_t longest = static_cast<uint32_t>(n_) - 2;
  const auto vertex_count = static_cast<uint32_t>(last);
  for (size_t i = 0; i < d.size(); ++i) {
    // The order of the ends is a coin toss, so a branch on it would be
    // mispredicted half the time; conditional moves pick them instead.
    const int32_t u = d[i].u;
    const int32_t v = d[i].v;
    const int32_t lo = u < v ? u : v;
    const int32_t hi = u < v ? v : u;
    // length(n, u, v) <= 1 exactly when the ends are less than 2 or more
    // than n apart; hi - lo is exact in 32 unsigned bits.
    const uint32_t apart = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
    if (apart - 2 > longest) {
      return IncorrectDiagonalReason(k, static_cast<int32_t>(i + 1), d[i]);
    }
    intervals_[i] = {lo, hi};
    all_vertices &= (static_cast<uint32_t>(lo) - 1 < vertex_count) &
                    (static_cast<uint32_t>(hi) - 1 < vertex_count);
  }
  if (all_vertices && (word_sets_ ? CheckSmallTriangulation() : CheckTriangulation())) {
    return std::nullopt;
  }
  return CheckExactly(k, d, all_vertices);
}

bool TriangulationCheck::CheckTriangulation() {
  // For each vertex p, its higher neighbours in ascending order are p + 1,
  // the higher ends of its diagonals, and for vertex 1 the last vertex.
  //
  // When the edges form a triangulation, the triangles whose smallest corner
  // is p are exactly (p, q, r) for consecutive higher neighbours q < r of p
  // (a neighbour between them would cross q-r), and q's largest higher
  // neighbour is then r (an edge from q beyond r would cross p-r). Each
  // diagonal p-r closes one such pair with the neighbour before it, and the
  // closing side 1-last one more: n triangles.
  //
  // Conversely, when r is q's largest higher neighbour for every such pair,
  // no two edges cross. Suppose a < c < b < d with a-b and c-d edges. c is no
  // neighbour of a, since the neighbour of a after c would be c's largest
  // higher neighbour, below d. So c lies between consecutive neighbours
  // q < r of a, with a < q and r <= b; then q < c < r < d, so q-r and c-d
  // cross, and q-r is shorter than a-b. By descent some side would be
  // crossed, which no edge can do. With n - 1 different diagonals between
  // vertices, none crossing, the edges are a triangulation.
  const int32_t last = vertices_;
  const size_t m = intervals_.size();

  // The diagonals by their higher end: a counting sort.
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
    edges_[static_cast<size_t>(counts_[static_cast<size_t>(e.hi)]++)] = e;
  }

  // Taken by ascending higher end, diagonal p-r finds in max_higher_[p] the
  // largest neighbour of p below r, its q; at the end max_higher_[p] is p's
  // largest higher neighbour (for vertex 1, the largest below the last).
  for (int32_t q = 1; q <= last; ++q) max_higher_[static_cast<size_t>(q)] = q + 1;
  for (size_t t = 0; t < m; ++t) {
    const Interval e = edges_[t];
    int32_t& top = max_higher_[static_cast<size_t>(e.lo)];
    apex_[t] = top;
    top = e.hi;
  }

  // A repeated diagonal shows as q == r, which never passes the test.
  bool triangulation = true;
  for (size_t t = 0; t < m; ++t) {
    const Interval e = edges_[t];
    const int32_t q = apex_[t];
    triangles_[t] = shapeOf(n_, e.lo, q, e.hi);
    triangulation &= max_higher_[static_cast<size_t>(q)] == e.hi;
  }
  size_t count = m;
  if (last >= 3) {
    // The closing side and vertex 1's largest neighbour below the last one.
    const int32_t q = max_higher_[1];
    triangles_[count++] = shapeOf(n_, 1, q, last);
    triangulation &= max_higher_[static_cast<size_t>(q)] == last;
  }
  triangle_count_ = count;
  return triangulation;
}

bool TriangulationCheck::CheckSmallTriangulation() {
  // CheckTriangulation's test, with each vertex's higher neighbours as the
  // bits of one word (vertex v is bit v - 1): the neighbour of p before r is
  // the highest bit of p's word below r's, and a vertex's largest higher
  // neighbour its highest bit. No sorting is needed.
  const int32_t last = vertices_;
  const size_t m = intervals_.size();
  auto bit = [](int32_t v) { return uint64_t{1} << (v - 1); };
  auto highest = [](uint64_t bits) { return 64 - std::countl_zero(bits); };  // 0 for none

  uint64_t* const higher = higher_.data();
  for (int32_t p = 1; p < last; ++p) higher[p] = bit(p + 1);
  higher[last] = 0;
  uint64_t repeated = 0;
  for (size_t i = 0; i < m; ++i) {
    const Interval e = intervals_[i];
    repeated |= higher[e.lo] & bit(e.hi);
    higher[e.lo] |= bit(e.hi);
  }

  bool triangulation = repeated == 0;
  for (size_t t = 0; t < m; ++t) {
    const Interval e = intervals_[t];
    const int32_t q = highest(higher[e.lo] & (bit(e.hi) - 1));
    triangles_[t] = shapeOf(n_, e.lo, q, e.hi);
    triangulation &= highest(higher[q]) == e.hi;
  }
  size_t count = m;
  if (last >= 3) {
    // The closing side and vertex 1's largest neighbour below the last one.
    const int32_t q = highest(higher[1]);
    triangles_[count++] = shapeOf(n_, 1, q, last);
    triangulation &= highest(higher[q]) == last;
  }
  triangle_count_ = count;
  return triangulation;
}

std::optional<std::string> TriangulationCheck::CheckExactly(int32_t k, std::span<const diag> d,
                                                            bool all_vertices) {
  // Ends that are no vertex still take part in the crossing check; the sweep
  // then sees only the diagonals between vertices, among which no crossing
  // is left.
  if (!all_vertices && AnyCrossingAmongAll()) return FirstCrossing(k, d);

  const int32_t last = vertices_;
  std::fill(first_.begin(), first_.end(), -1);
  for (size_t i = 0; i < d.size(); ++i) {
    const Interval e = intervals_[i];
    if (e.lo >= 1 && e.hi <= last) {
      next_[i] = first_[static_cast<size_t>(e.lo)];
      first_[static_cast<size_t>(e.lo)] = static_cast<int32_t>(i);
    }
  }
  if (!Sweep()) return FirstCrossing(k, d);

  if (triangle_count_ != static_cast<size_t>(n_)) {
    return TriangleCountReason(k, static_cast<int64_t>(triangle_count_));
  }
  return std::nullopt;
}

bool TriangulationCheck::AnyCrossingAmongAll() const {
  std::vector<Interval> sorted = intervals_;
  std::sort(sorted.begin(), sorted.end(),
            [](Interval x, Interval y) { return x.lo < y.lo || (x.lo == y.lo && x.hi > y.hi); });
  // The intervals still open nest, so their right ends fall from the bottom
  // of the stack to its top; one that starts inside the top one and ends
  // beyond it crosses it. If none does, the whole set nests.
  std::vector<int32_t> open_ends;
  for (Interval e : sorted) {
    while (!open_ends.empty() && open_ends.back() <= e.lo) open_ends.pop_back();
    if (!open_ends.empty() && e.hi > open_ends.back()) return true;
    open_ends.push_back(e.hi);
  }
  return false;
}

bool TriangulationCheck::Sweep() {
  // The sides, the diagonals and the closing side as intervals lo < hi,
  // visited by lo ascending and, for equal lo, hi descending: the closing
  // side 1-last first, then at each vertex p its diagonals and then the side
  // p-(p + 1). A stack keeps the intervals that are still open; they nest.
  // Each new interval closes those that end at or before its start, then
  // lies in the top one, or crosses it by ending beyond it; if none crosses
  // the top one, no two cross at all.
  //
  // Every side is present, so the intervals directly inside an interval tile
  // it, and with the interval they bound one face of the subdivision. The
  // face is a triangle exactly when two intervals tile it, so the triangles
  // are found as their intervals close.
  const int32_t last = vertices_;
  Open* const stack = open_.data();
  size_t depth = 0;  // the top is stack[depth]
  stack[0] = {1, last, 0, 0};
  triangle* found = triangles_.data();
  // Closes the top interval. A side has nothing inside it, so sides are
  // counted as children but never pushed.
  auto close = [&] {
    const Open& top = stack[depth];
    if (top.children == 2) *found++ = shapeOf(n_, top.lo, top.mid, top.hi);
  };
  auto add_child = [](Open& top, int32_t hi) {
    top.mid = top.children == 0 ? hi : top.mid;
    ++top.children;
  };

  for (int32_t p = 1; p < last; ++p) {
    while (stack[depth].hi <= p) {
      close();
      --depth;
    }
    int32_t i = first_[static_cast<size_t>(p)];
    if (i >= 0) {
      size_t size = 0;
      for (; i >= 0; i = next_[static_cast<size_t>(i)]) {
        group_[size++] = intervals_[static_cast<size_t>(i)].hi;
      }
      auto begin = group_.begin();
      auto end = begin + static_cast<ptrdiff_t>(size);
      // A vertex rarely has more than a few diagonals.
      if (size <= 16) {
        for (auto k = begin + 1; k < end; ++k) {
          int32_t hi = *k;
          auto j = k;
          for (; j != begin && *(j - 1) < hi; --j) *j = *(j - 1);
          *j = hi;
        }
      } else {
        std::sort(begin, end, std::greater<>());
      }
      // Every diagonal from p starts where the stack's top is open, at p
      // or before; nothing closes between them, since each one ends beyond p.
      for (auto k = begin; k < end; ++k) {
        const int32_t hi = *k;
        Open& top = stack[depth];
        if (hi > top.hi) return false;
        if (hi == top.hi && p == top.lo) continue;  // a repeated diagonal
        add_child(top, hi);
        stack[++depth] = {p, hi, 0, 0};
      }
    }
    add_child(stack[depth], p + 1);
  }
  for (;; --depth) {
    close();
    if (depth == 0) break;
  }
  triangle_count_ = static_cast<size_t>(found - triangles_.data());
  return true;
}

}  // namespace checker
