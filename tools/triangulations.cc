#include "tools/triangulations.h"

#include <utility>

namespace checker::tools {

namespace {

// Every triangulation of the part of the polygon between vertices lo and hi
// (hi - lo >= 1) on the side of the chord lo-hi that holds lo + 1 ... hi - 1,
// appended to `prefix` in turn.
void Extend(int32_t lo, int32_t hi, std::vector<std::pair<int32_t, int32_t>>& pending,
            Triangulation& prefix, const std::function<void(const Triangulation&)>& visit) {
  if (hi - lo < 2) {
    if (pending.empty()) {
      visit(prefix);
      return;
    }
    auto [next_lo, next_hi] = pending.back();
    pending.pop_back();
    Extend(next_lo, next_hi, pending, prefix, visit);
    pending.emplace_back(next_lo, next_hi);
    return;
  }
  for (int32_t apex = lo + 1; apex < hi; ++apex) {
    size_t mark = prefix.size();
    if (apex - lo >= 2) prefix.push_back({lo, apex});
    if (hi - apex >= 2) prefix.push_back({apex, hi});
    pending.emplace_back(apex, hi);
    Extend(lo, apex, pending, prefix, visit);
    pending.pop_back();
    prefix.resize(mark);
  }
}

}  // namespace

void ForEachTriangulation(int32_t n, const std::function<void(const Triangulation&)>& visit) {
  std::vector<std::pair<int32_t, int32_t>> pending;
  Triangulation prefix;
  Extend(1, n + 2, pending, prefix, visit);
}

Triangulation RandomTriangulation(int32_t n, std::mt19937_64& rng) {
  Triangulation t;
  std::vector<std::pair<int32_t, int32_t>> parts = {{1, n + 2}};
  while (!parts.empty()) {
    auto [lo, hi] = parts.back();
    parts.pop_back();
    if (hi - lo < 2) continue;
    std::uniform_int_distribution<int32_t> pick(lo + 1, hi - 1);
    int32_t apex = pick(rng);
    if (apex - lo >= 2) t.push_back({lo, apex});
    if (hi - apex >= 2) t.push_back({apex, hi});
    parts.emplace_back(lo, apex);
    parts.emplace_back(apex, hi);
  }
  return t;
}

std::string SolutionLine(const Triangulation& t) {
  std::string line;
  for (diag e : t) {
    if (!line.empty()) line += ' ';
    line += std::to_string(e.u) + ' ' + std::to_string(e.v);
  }
  line += '\n';
  return line;
}

}  // namespace checker::tools
