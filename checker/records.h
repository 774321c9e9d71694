// The records that the checker's parts share, and the bounds they rely on.

#ifndef CHECKER_RECORDS_H_
#define CHECKER_RECORDS_H_

#include <cstdint>

namespace checker {

// One diagonal of a solution: the vertex numbers of its two ends, in the
// order the answer file writes them. Nothing in the checker exchanges them,
// since a reason line repeats them as read.
struct diag {
  int32_t u = 0;
  int32_t v = 0;
};

// The shape of one triangle: the shortest (a) and the middle (b) of its three
// cyclic side lengths, 1 <= a <= b. The pair fixes the triangle up to rotation
// and reflection of the polygon.
struct triangle {
  int32_t a = 0;
  int32_t b = 0;
};

// The task size n comes from two characters of the file's name, each taken
// as a signed byte: n = 10 * c1 + c2 - 528, so the largest size a name can
// give is 10 * 127 + 127 - 528. The polygon then has n + 2 vertices, a
// solution n - 1 diagonals and n triangles. Every table is sized from n when
// a run starts, so every size from 0 to this bound is checked by the same
// rules.
inline constexpr int32_t kMaxTaskSize = 10 * 127 + 127 - 528;

}  // namespace checker

#endif  // CHECKER_RECORDS_H_
