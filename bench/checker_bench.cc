// Micro-benchmarks of the checker's pieces, on answer files generated in
// memory: the reader's throughput, validation and equivalence per solution,
// and whole runs.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "checker/byte_source.h"
#include "checker/equivalence.h"
#include "checker/output_sink.h"
#include "checker/reader.h"
#include "checker/run.h"
#include "checker/triangulation.h"
#include "tools/triangulations.h"

namespace checker {
namespace {

using tools::Triangulation;

// `count` random triangulations of task size n with pairwise different
// canonical rows, their diagonals shuffled and written in either order.
std::vector<Triangulation> DistinctTriangulations(int32_t n, size_t count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  TriangulationCheck check(n);
  ShapeCodes codes(n);
  SolutionIndex index(static_cast<size_t>(n));
  std::vector<uint16_t> row;
  std::vector<Triangulation> result;
  size_t attempts = 0;
  while (result.size() < count && attempts++ < count * 50) {
    Triangulation t = tools::RandomTriangulation(n, rng);
    for (diag& e : t) {
      if (rng() % 2 != 0)
        std::swap(e.u, e.v);
    }
    std::shuffle(t.begin(), t.end(), rng);
    if (check.Check(1, t))
      continue;
    CanonicalRow(codes, check.triangles(), row);
    if (index.FindOrAdd(row) == 0)
      result.push_back(std::move(t));
  }
  return result;
}

std::string AnswerFile(const std::vector<Triangulation>& solutions) {
  std::string file = std::to_string(solutions.size()) + "\n";
  for (const Triangulation& t : solutions)
    file += tools::SolutionLine(t);
  return file;
}

std::string TaskName(int32_t n) {
  // Two characters c1, c2 with 10 * c1 + c2 - 528 = n.
  int32_t c1 = 48 + n / 10;
  int32_t c2 = 48 + n % 10;
  return std::string("Q") + static_cast<char>(c1) + static_cast<char>(c2) + ".txt";
}

void BM_ReadIntegers(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::string file =
      AnswerFile(DistinctTriangulations(n, 200000 / static_cast<size_t>(n), 1));
  int64_t sum = 0;
  for (auto _ : state) {
    MemorySource source(file);
    Reader reader(source);
    int32_t value = 0;
    while (reader.ReadInt(value))
      sum += value;
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadIntegers)->Arg(17)->Arg(99);

void BM_ValidateSolution(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::vector<Triangulation> solutions = DistinctTriangulations(n, 1000, 2);
  TriangulationCheck check(n);
  size_t i = 0;
  for (auto _ : state) {
    auto reason = check.Check(1, solutions[i]);
    benchmark::DoNotOptimize(reason);
    if (++i == solutions.size())
      i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValidateSolution)->Arg(4)->Arg(17)->Arg(99)->Arg(278)->Arg(869);

// The canonical row and the index lookup of a new solution, with 10^5 rows
// already stored.
void BM_EquivalencePerSolution(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  constexpr size_t kStored = 100000;
  constexpr size_t kFresh = 20000;
  const std::vector<Triangulation> solutions = DistinctTriangulations(n, kStored + kFresh, 3);
  TriangulationCheck check(n);
  const ShapeCodes codes(n);
  std::vector<uint16_t> row;

  std::vector<std::vector<uint16_t>> stored_rows;
  for (size_t i = 0; i < kStored; ++i) {
    check.Check(1, solutions[i]);
    CanonicalRow(codes, check.triangles(), row);
    stored_rows.push_back(row);
  }
  // The fresh solutions' triangles in the order the validation finds them.
  std::vector<std::vector<triangle>> fresh;
  for (size_t i = kStored; i < solutions.size(); ++i) {
    check.Check(1, solutions[i]);
    fresh.emplace_back(check.triangles().begin(), check.triangles().end());
  }
  auto filled_index = [&] {
    auto index = std::make_unique<SolutionIndex>(static_cast<size_t>(n));
    for (const std::vector<uint16_t>& r : stored_rows)
      index->FindOrAdd(r);
    return index;
  };
  std::unique_ptr<SolutionIndex> index = filled_index();
  state.counters["bytes_per_row"] =
      static_cast<double>(index->MemoryBytes()) / static_cast<double>(index->size());
  state.counters["bound_per_row"] = 4.0 * n + 48;

  size_t next = 0;
  for (auto _ : state) {
    if (next == fresh.size()) {
      state.PauseTiming();
      index = filled_index();
      next = 0;
      state.ResumeTiming();
    }
    CanonicalRow(codes, fresh[next++], row);
    benchmark::DoNotOptimize(index->FindOrAdd(row));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EquivalencePerSolution)->Arg(99)->Arg(278);

// Whole in-memory runs, from bytes to verdict.
void BM_WholeRun(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const auto count = static_cast<size_t>(state.range(1));
  const std::vector<Triangulation> solutions = DistinctTriangulations(n, count, 4);
  const std::string file = AnswerFile(solutions);
  const std::string name = TaskName(n);
  for (auto _ : state) {
    StringSink out;
    CheckAnswerFile(name, std::make_unique<MemorySource>(file), out);
    if (out.text() != std::to_string(solutions.size()) + "\nOK\n") {
      state.SkipWithError("the file did not pass");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(solutions.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_WholeRun)
    ->Args({17, 20000})
    ->Args({99, 20000})
    ->Args({278, 5000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace checker
