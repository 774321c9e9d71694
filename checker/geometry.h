// The polygon's geometry: cyclic lengths, crossing diagonals, and the small
// ordering helpers the checks share.

#ifndef CHECKER_GEOMETRY_H_
#define CHECKER_GEOMETRY_H_

#include <algorithm>
#include <cstdint>
#include <utility>

#include "checker/records.h"

namespace checker {

// The cyclic length of vertex numbers u and v in the polygon of task size n
// (n + 2 vertices): the smaller of |u - v| and n + 2 - |u - v|. For two
// vertices it counts the sides on the shorter way round: 0 for u == v, 1 for
// the ends of a side, 2 or more for the ends of a diagonal. Numbers that are
// no vertex go through the same formula, so the result may be negative; it is
// computed in 64 bits and never overflows.
inline int64_t length(int32_t n, int32_t u, int32_t v) {
  // The ends in order: hi - lo is then exact in 32 unsigned bits.
  const int32_t lo = u < v ? u : v;
  const int32_t hi = u < v ? v : u;
  const int64_t apart = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
  const int64_t around = static_cast<int64_t>(n) + 2 - apart;
  return apart < around ? apart : around;
}

// length(n, lo, hi) < 2 for ends given in ascending order: the ends of a
// side, or one vertex twice, or ends that are no vertices that close in. It
// is the same test on ends less than 2 or more than n apart, which one
// unsigned comparison makes (hi - lo is exact in 32 unsigned bits); the
// diagonal checks take it in this form, and a test holds it to length().
// REQUIRES: lo <= hi; n >= 2 (a polygon with diagonals).
inline bool IsNoDiagonal(int32_t n, int32_t lo, int32_t hi) {
  const uint32_t apart = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
  return apart - 2 > static_cast<uint32_t>(n) - 2;
}

// True when the diagonals e and f cross. With e's ends a < b and f's ends
// c < d, whichever order the file wrote them in, they cross exactly when
// a < c < b < d or c < a < d < b. Diagonals that share an end do not cross,
// nor do equal ones. Numbers that are no vertex take part with their values.
inline bool cross(diag e, diag f) {
  auto [a, b] = std::minmax(e.u, e.v);
  auto [c, d] = std::minmax(f.u, f.v);
  return (a < c && c < b && b < d) || (c < a && a < d && d < b);
}

// Orders two values in place: afterwards x <= y.
template <typename T>
inline void sort(T& x, T& y) {
  if (x > y) std::swap(x, y);
}

// Orders three values in place: afterwards x <= y <= z.
template <typename T>
inline void sort(T& x, T& y, T& z) {
  sort(x, y);
  sort(y, z);
  sort(x, y);
}

// The shape of the triangle with corners p < q < r among the vertices 1 ...
// n + 2: the shortest and the middle of its three cyclic side lengths.
//
// The corners cut the boundary into arcs of x = q - p, y = r - q and
// z = n + 2 - (r - p) sides. With x <= y <= z, x is at most a third and y at
// most half of the n + 2 sides, so each is its own side's cyclic length,
// while the third side's is n + 2 - z = x + y >= y. The two shortest cyclic
// lengths are thus the two shortest arcs: the shortest, and the sum less the
// shortest and the longest.
// REQUIRES: 1 <= p < q < r <= n + 2.
inline triangle shapeOf(int32_t n, int32_t p, int32_t q, int32_t r) {
  const int32_t x = q - p;
  const int32_t y = r - q;
  const int32_t z = n + 2 - (r - p);
  const int32_t shortest = std::min(x, std::min(y, z));
  const int32_t longest = std::max(x, std::max(y, z));
  return {shortest, n + 2 - shortest - longest};
}

}  // namespace checker

#endif  // CHECKER_GEOMETRY_H_
