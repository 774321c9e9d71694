// Every text the checker writes, built in one place: the usage texts, the
// reason lines of the checks and of the run, and the verdict they end up in.
//
// A verdict is two lines. On success: the announced number of solutions, then
// "OK". On a failure: the number 0, then one reason line.

#ifndef CHECKER_VERDICT_H_
#define CHECKER_VERDICT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/records.h"

namespace checker {

// The two usage lines, each with its own line end (kLineEnd) and a blank
// before it.
std::string UsageText();

// The first line of every failure verdict.
inline constexpr std::string_view kFailureCountLine = "0";

// The reason line when memory runs out before a verdict is reached.
inline constexpr std::string_view kOutOfMemoryReason = "The checker ran out of memory";

// Why one solution fails, as data: which check, and the numbers its reason
// line names. Solutions and diagonals are numbered from 1.
struct Failure {
  enum class Check {
    kIncorrectDiagonal,  // diagonal `first`, with ends `diagonal`, is too short
    kCrossing,           // diagonals `first` < `second` cross
    kTriangleCount,      // the edges form `triangles` triangles, not n
    kEquivalent,         // the same shapes as the earlier solution `first`
    kUnread,             // valid only thanks to diagonal `first`'s unread values
  };

  Check check = Check::kIncorrectDiagonal;
  int64_t solution = 0;  // k
  int64_t first = 0;
  int64_t second = 0;
  diag diagonal{};
  int64_t triangles = 0;
};

Failure IncorrectDiagonal(int64_t k, int64_t i, diag e);
Failure Crossing(int64_t k, int64_t i, int64_t j);
Failure TriangleCount(int64_t k, int64_t count);
Failure Equivalent(int64_t j, int64_t k);
Failure Unread(int64_t k, int64_t i);

// What checking an answer file found, before any of it is written.
struct Verdict {
  enum class Result {
    kPass,         // every solution passes; `count` is the announced s
    kFail,         // `failure` is the first failing solution's
    kReadError,    // the file could not be read up to where the verdict needed it
    kOutOfMemory,  // memory ran out before the verdict was reached
  };
  Result result = Result::kPass;
  int32_t count = 0;
  Failure failure{};
};

Verdict Pass(int32_t s);
Verdict Fail(const Failure& failure);
Verdict ReadError();
Verdict OutOfMemory();

// A verdict as the two lines the checker prints, without their line ends:
// the count and "OK" on a pass, else "0" and the reason line. `name` is the
// answer file's, which a read error names.
struct VerdictLines {
  std::string first;
  std::string second;
};
VerdictLines LinesOf(const Verdict& verdict, std::string_view name);
// The lines of a failure with the given reason: "0" and the reason.
VerdictLines FailureLines(std::string reason);

// The reason line of a failure, without its line end:
//   "In solution k diagonal i is incorrect: u-v"
//   "In solution k diagonals i and j are crossing"
//   "In solution k  c triangles are obtained" (two blanks before c)
//   "Solutions j and k are equivalent"
//   "In solution k diagonal i cannot be read"
std::string ReasonLine(const Failure& failure);

// The reason lines of the run about the file itself. `name` is repeated
// byte for byte.
std::string CannotOpenReason(std::string_view name);
std::string CannotReadReason(std::string_view name);
std::string NoTaskSizeReason(std::string_view name);

}  // namespace checker

#endif  // CHECKER_VERDICT_H_
