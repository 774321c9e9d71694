#include "checker/run.h"

#include <algorithm>
#include <vector>

#include "checker/equivalence.h"
#include "checker/reader.h"
#include "checker/records.h"
#include "checker/triangulation.h"

namespace checker {

std::optional<int32_t> TaskSizeFromName(std::string_view name) {
  if (name.size() < 6) return std::nullopt;
  auto c1 = static_cast<int32_t>(static_cast<signed char>(name[name.size() - 6]));
  auto c2 = static_cast<int32_t>(static_cast<signed char>(name[name.size() - 5]));
  int32_t n = 10 * c1 + c2 - 528;
  if (n < 0) return std::nullopt;
  return n;
}

namespace {

std::string EquivalentReason(uint32_t j, int64_t k) {
  return "Solutions " + std::to_string(j) + " and " + std::to_string(k) + " are equivalent";
}

std::string UnreadDiagonalReason(int64_t k, int32_t i) {
  return "In solution " + std::to_string(k) + " diagonal " + std::to_string(i) + " cannot be read";
}

// The failure verdict. The reason is complete before the first line is
// written, so that nothing can stop the verdict halfway.
void WriteFailure(OutputSink& out, const std::string& reason) {
  WriteLine(out, "0");
  WriteLine(out, reason);
}

// Checks every solution in turn; returns the reason line of the first that
// fails, or nothing when all pass.
std::optional<std::string> CheckSolutions(int32_t n, int32_t s, Reader& reader) {
  const auto diagonals = static_cast<size_t>(std::max(n - 1, 0));
  std::vector<diag> d(diagonals);
  std::vector<diag> next(diagonals);
  TriangulationCheck triangulation(n);
  const ShapeCodes codes(n);
  SolutionIndex index(static_cast<size_t>(n));
  std::vector<uint16_t> row;

  int32_t unread = s >= 1 ? reader.ReadSolution(d) : 0;
  // k is wider than s so that counting past the last solution cannot
  // overflow.
  for (int64_t k = 1; k <= s; ++k) {
    if (auto reason = triangulation.Check(static_cast<int32_t>(k), d)) return reason;

    // Rows are compared as multisets of shape codes, which is what their
    // canonical order exists for; so no row needs sorting.
    const uint64_t hash = codes.Encode(triangulation.triangles(), row);

    // The next solution is read while the index's memory for this row
    // arrives; the verdict on this one does not depend on it. Its diagonals
    // start as this one's: they are not cleared between solutions, and a
    // value that cannot be read keeps the previous solution's.
    index.Prefetch(hash);
    int32_t next_unread = 0;
    if (k < s) {
      std::copy(d.begin(), d.end(), next.begin());
      next_unread = reader.ReadSolution(next);
    }

    if (uint32_t j = index.FindOrAdd(row, hash); j != 0) return EquivalentReason(j, k);

    // A solution that is partly the previous one's leftovers may form a new
    // triangulation; it did not come from the file, so it must not pass.
    if (unread != 0) return UnreadDiagonalReason(k, unread);

    std::swap(d, next);
    unread = next_unread;
  }
  return std::nullopt;
}

}  // namespace

void CheckAnswerFile(std::string_view name, std::unique_ptr<ByteSource> input, OutputSink& out) {
  std::optional<int32_t> n = TaskSizeFromName(name);
  if (!n) {
    WriteFailure(out, "Cannot take the task size from the name " + std::string(name));
    input.reset();
    return;
  }

  Reader reader(*input);
  int32_t s = 0;
  reader.ReadInt(s);
  std::optional<std::string> reason = CheckSolutions(*n, s, reader);
  if (reason) {
    WriteFailure(out, *reason);
    input.reset();
  } else {
    input.reset();
    const std::string count = std::to_string(s);
    WriteLine(out, count);
    WriteLine(out, "OK");
  }
}

void RunChecker(std::span<const std::string> args, const Opener& open, OutputSink& out) {
  if (args.size() != 1) {
    // The usage texts carry their own line feeds and are not flushed; they
    // reach the output when the program ends.
    out.Write("Argument error \n");
    out.Write("Usage: Qnn.checker.exe Qnn.txt \n");
    return;
  }
  const std::string& name = args[0];
  std::unique_ptr<ByteSource> input = open(name);
  if (!input) {
    WriteFailure(out, "Cannot open " + name);
    return;
  }
  CheckAnswerFile(name, std::move(input), out);
}

}  // namespace checker
