// The canonical order of a row of triangle shapes, written plainly: what the
// tests and the fuzzers build their models with.

#ifndef TESTING_ROW_ORDER_H_
#define TESTING_ROW_ORDER_H_

#include <cstdint>
#include <span>

#include "checker/records.h"

namespace checker {

// True when x comes before y or equals it in the order by a, then b. It
// admits equality, so it is no strict weak order: it must not be handed to
// std::sort or any other standard algorithm as a comparator.
inline bool inOrder(triangle x, triangle y) {
  return x.a < y.a || (x.a == y.a && x.b <= y.b);
}

inline bool equal(triangle x, triangle y) {
  return x.a == y.a && x.b == y.b;
}

// True when the rows have the same length and agree slot by slot.
bool equal(std::span<const triangle> x, std::span<const triangle> y);

// Puts a row of shapes into canonical order, in place.
void sort(std::span<triangle> row);

}  // namespace checker

#endif  // TESTING_ROW_ORDER_H_
