// The task size that an answer file's name gives, and a name that gives a
// task size.

#ifndef CHECKER_TASK_NAME_H_
#define CHECKER_TASK_NAME_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace checker {

// What the name formula takes away: 11 times the code of the digit 0, so
// that two decimal digits give the number they spell.
inline constexpr int32_t kNameBase = 11 * '0';

// The task size that a file's name gives: with c1 and c2 the sixth- and
// fifth-last characters of the name taken as signed bytes, n = 10 * c1 + c2 -
// kNameBase (528), which for two decimal digits is the number they spell. The name is
// used character for character, any directory part included. Returns nothing
// when the name is shorter than six characters or gives a negative size.
std::optional<int32_t> TaskSizeFromName(std::string_view name);

// A file name that gives task size n: "Q", two characters c1 and c2, ".txt".
// For n < 100 they are its two digits (Q07.txt); above, c1 grows past '9'
// (QK8.txt gives 278) and, from n = 800, stays at byte 127 while c2 grows
// (n = 869 is two bytes 127). TaskSizeFromName(TaskName(n)) is n.
// REQUIRES: 0 <= n <= kMaxTaskSize.
std::string TaskName(int32_t n);

}  // namespace checker

#endif  // CHECKER_TASK_NAME_H_
