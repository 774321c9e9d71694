#include "checker/verdict.h"

#include <utility>

#include "checker/platform.h"

namespace checker {

std::string UsageText() {
  std::string text = "Argument error ";
  text += kLineEnd;
  text += "Usage: Qnn.checker.exe Qnn.txt ";
  text += kLineEnd;
  return text;
}

Failure IncorrectDiagonal(int64_t k, int64_t i, diag e) {
  return {.check = Failure::Check::kIncorrectDiagonal, .solution = k, .first = i, .diagonal = e};
}

Failure Crossing(int64_t k, int64_t i, int64_t j) {
  return {.check = Failure::Check::kCrossing, .solution = k, .first = i, .second = j};
}

Failure TriangleCount(int64_t k, int64_t count) {
  return {.check = Failure::Check::kTriangleCount, .solution = k, .triangles = count};
}

Failure Equivalent(int64_t j, int64_t k) {
  return {.check = Failure::Check::kEquivalent, .solution = k, .first = j};
}

Failure Unread(int64_t k, int64_t i) {
  return {.check = Failure::Check::kUnread, .solution = k, .first = i};
}

Verdict Pass(int32_t s) {
  return {Verdict::Result::kPass, s, {}};
}

Verdict Fail(const Failure& failure) {
  return {Verdict::Result::kFail, 0, failure};
}

Verdict ReadError() {
  return {Verdict::Result::kReadError, 0, {}};
}

Verdict OutOfMemory() {
  return {Verdict::Result::kOutOfMemory, 0, {}};
}

VerdictLines FailureLines(std::string reason) {
  return {std::string(kFailureCountLine), std::move(reason)};
}

VerdictLines LinesOf(const Verdict& verdict, std::string_view name) {
  switch (verdict.result) {
    case Verdict::Result::kPass:
      return {std::to_string(verdict.count), "OK"};
    case Verdict::Result::kFail:
      return FailureLines(ReasonLine(verdict.failure));
    case Verdict::Result::kReadError:
      return FailureLines(CannotReadReason(name));
    case Verdict::Result::kOutOfMemory:
      break;
  }
  return FailureLines(std::string(kOutOfMemoryReason));
}

std::string ReasonLine(const Failure& f) {
  using std::to_string;
  const std::string k = to_string(f.solution);
  switch (f.check) {
    case Failure::Check::kIncorrectDiagonal:
      return "In solution " + k + " diagonal " + to_string(f.first) +
             " is incorrect: " + to_string(f.diagonal.u) + "-" + to_string(f.diagonal.v);
    case Failure::Check::kCrossing:
      return "In solution " + k + " diagonals " + to_string(f.first) + " and " +
             to_string(f.second) + " are crossing";
    case Failure::Check::kTriangleCount:
      return "In solution " + k + "  " + to_string(f.triangles) + " triangles are obtained";
    case Failure::Check::kEquivalent:
      return "Solutions " + to_string(f.first) + " and " + k + " are equivalent";
    case Failure::Check::kUnread:
      return "In solution " + k + " diagonal " + to_string(f.first) + " cannot be read";
  }
  return {};  // not reached: every check is named above
}

std::string CannotOpenReason(std::string_view name) {
  return "Cannot open " + std::string(name);
}

std::string CannotReadReason(std::string_view name) {
  return "Cannot read " + std::string(name);
}

std::string NoTaskSizeReason(std::string_view name) {
  return "Cannot take the task size from the name " + std::string(name);
}

}  // namespace checker
