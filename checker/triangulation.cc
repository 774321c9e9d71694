#include "checker/triangulation.h"

#include <algorithm>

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

TriangulationCheck::TriangulationCheck(int32_t n) : n_(n), vertices_(n + 2) {
  size_t diagonals = n > 1 ? static_cast<size_t>(n - 1) : 0;
  sorted_.reserve(diagonals);
  scratch_.resize(diagonals);
  counts_.resize(static_cast<size_t>(vertices_) + 1);
  open_ends_.reserve(diagonals);
  max_higher_.resize(static_cast<size_t>(vertices_) + 1);
  triangles_.reserve(static_cast<size_t>(vertices_));
}

std::optional<std::string> TriangulationCheck::Check(int32_t k, std::span<const diag> d) {
  for (size_t i = 0; i < d.size(); ++i) {
    if (length(n_, d[i].u, d[i].v) <= 1) {
      return IncorrectDiagonalReason(k, static_cast<int32_t>(i + 1), d[i]);
    }
  }

  SortIntervals(d);
  if (AnyCrossing()) {
    // A crossing ends the run, so the pair to report is searched for only
    // now, in the order that names the smallest first number, then the
    // smallest second.
    for (size_t i = 0; i < d.size(); ++i) {
      for (size_t j = i + 1; j < d.size(); ++j) {
        if (cross(d[i], d[j])) {
          return CrossingReason(k, static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1));
        }
      }
    }
  }

  CollectTriangles();
  if (triangles_.size() != static_cast<size_t>(n_)) {
    return TriangleCountReason(k, static_cast<int64_t>(triangles_.size()));
  }
  return std::nullopt;
}

void TriangulationCheck::SortIntervals(std::span<const diag> d) {
  sorted_.resize(d.size());
  bool in_polygon = true;
  for (size_t i = 0; i < d.size(); ++i) {
    auto [lo, hi] = std::minmax(d[i].u, d[i].v);
    sorted_[i] = {lo, hi};
    if (lo < 1 || hi > vertices_)
      in_polygon = false;
  }

  if (!in_polygon) {
    // Numbers that are no vertex can be anything; such a solution is rare
    // enough to be sorted by comparison.
    std::sort(sorted_.begin(), sorted_.end(),
              [](Interval x, Interval y) { return x.lo < y.lo || (x.lo == y.lo && x.hi > y.hi); });
    return;
  }

  // Every end is a vertex: two stable counting passes, first by hi
  // descending, then by lo ascending.
  auto pass = [this](const std::vector<Interval>& from, std::vector<Interval>& to, auto key) {
    std::fill(counts_.begin(), counts_.end(), 0);
    for (Interval e : from)
      ++counts_[static_cast<size_t>(key(e)) + 1];
    for (size_t i = 1; i < counts_.size(); ++i)
      counts_[i] += counts_[i - 1];
    for (Interval e : from)
      to[static_cast<size_t>(counts_[static_cast<size_t>(key(e))]++)] = e;
  };
  pass(sorted_, scratch_, [this](Interval e) { return vertices_ - e.hi; });
  pass(scratch_, sorted_, [](Interval e) { return e.lo - 1; });
}

bool TriangulationCheck::AnyCrossing() {
  // A sweep from left to right keeps the intervals that are still open; they
  // nest, so their right ends fall from the bottom of the stack to its top.
  // An interval that starts inside the top one and ends beyond it crosses
  // it. If no interval does, the set nests and nothing crosses.
  open_ends_.clear();
  for (Interval e : sorted_) {
    while (!open_ends_.empty() && open_ends_.back() <= e.lo)
      open_ends_.pop_back();
    if (!open_ends_.empty() && e.hi > open_ends_.back())
      return true;
    open_ends_.push_back(e.hi);
  }
  return false;
}

void TriangulationCheck::CollectTriangles() {
  // Every edge here, side or diagonal, crosses no other. Then the triangles
  // whose smallest corner is p are exactly the pairs q < r of consecutive
  // higher neighbours of p that are joined: a neighbour s of p between q and
  // r would cross q-r. And q is joined to r exactly when r is q's largest
  // higher neighbour, since an edge from q beyond r would cross p-r.
  const int32_t last = vertices_;
  triangles_.clear();
  for (int32_t q = 1; q < last; ++q)
    max_higher_[static_cast<size_t>(q)] = q + 1;
  max_higher_[static_cast<size_t>(last)] = 0;
  max_higher_[1] = last;  // the closing side
  for (Interval e : sorted_) {
    if (e.lo >= 1 && e.hi <= last) {
      int32_t& top = max_higher_[static_cast<size_t>(e.lo)];
      top = std::max(top, e.hi);
    }
  }

  auto joined = [this](int32_t q, int32_t r) { return max_higher_[static_cast<size_t>(q)] == r; };
  size_t next = 0;
  for (int32_t p = 1; p + 2 <= last; ++p) {
    while (next < sorted_.size() && sorted_[next].lo < p)
      ++next;
    size_t group_end = next;
    while (group_end < sorted_.size() && sorted_[group_end].lo == p)
      ++group_end;

    // p's higher neighbours in ascending order: p + 1, the diagonals from p
    // (their group lists them by hi descending), and for vertex 1 the last
    // vertex over the closing side.
    int32_t previous = p + 1;
    for (size_t t = group_end; t-- > next;) {
      int32_t hi = sorted_[t].hi;
      if (hi > last || hi == previous)
        continue;
      if (joined(previous, hi))
        triangles_.push_back(shapeOf(n_, p, previous, hi));
      previous = hi;
    }
    if (p == 1 && previous != last && joined(previous, last)) {
      triangles_.push_back(shapeOf(n_, p, previous, last));
    }
    next = group_end;
  }
}

}  // namespace checker
