#include "testing/row_order.h"

#include <algorithm>

namespace checker {

bool equal(std::span<const triangle> x, std::span<const triangle> y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!equal(x[i], y[i])) return false;
  }
  return true;
}

void sort(std::span<triangle> row) {
  std::sort(row.begin(), row.end(),
            [](triangle x, triangle y) { return x.a < y.a || (x.a == y.a && x.b < y.b); });
}

}  // namespace checker
