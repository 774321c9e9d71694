/*
 * Maps file names to task sizes by one linear formula, which TaskName inverts by choosing c1 first
 * and solving for c2.
 */
#include "checker/task_name.h"

#include <algorithm>

namespace checker {

std::optional<int32_t> TaskSizeFromName(std::string_view name) {
  if (name.size() < 6) return std::nullopt;
  // Going through signed char makes bytes from 128 on negative even where plain char is unsigned.
  auto c1 = static_cast<int32_t>(static_cast<signed char>(name[name.size() - 6]));
  auto c2 = static_cast<int32_t>(static_cast<signed char>(name[name.size() - 5]));
  int32_t n = 10 * c1 + c2 - kNameBase;
  if (n < 0) return std::nullopt;
  return n;
}

std::string TaskName(int32_t n) {
  const int32_t c1 = std::min('0' + n / 10, 127);
  // Takes up what the cap on c1 leaves: n = 805 gives c1 = 127 and c2 = 1333 - 1270 = 63.
  const int32_t c2 = n + kNameBase - 10 * c1;
  std::string name = "Q";
  name += static_cast<char>(c1);
  name += static_cast<char>(c2);
  name += ".txt";
  return name;
}

}  // namespace checker
