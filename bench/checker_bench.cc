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
#include "checker/run_stages.h"
#include "checker/task_name.h"
#include "checker/triangulation.h"
#include "tools/answer_files.h"
#include "tools/triangulations.h"

namespace checker {
namespace {

using tools::Triangulation;

using tools::AnswerFileText;
using tools::DistinctRandomTriangulations;

void BM_ReadIntegers(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::string file =
      AnswerFileText(DistinctRandomTriangulations(n, 200000 / static_cast<size_t>(n), 1));
  int64_t sum = 0;
  for (auto _ : state) {
    MemorySource source(file);
    Reader reader(source);
    int32_t value = 0;
    while (reader.ReadInt(value)) sum += value;
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadIntegers)->Arg(17)->Arg(99);

// Whole solutions at a time, as a run reads them.
void BM_ReadSolutions(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::string file =
      AnswerFileText(DistinctRandomTriangulations(n, 400000 / static_cast<size_t>(n), 1));
  std::vector<diag> d(static_cast<size_t>(n - 1));
  int64_t sum = 0;
  for (auto _ : state) {
    MemorySource source(file);
    Reader reader(source);
    int32_t s = 0;
    reader.ReadInt(s);
    for (int32_t k = 0; k < s; ++k) {
      reader.ReadSolution(d);
      sum += d[0].u;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadSolutions)->Arg(22)->Arg(99)->Arg(278);

void BM_ValidateSolution(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::vector<Triangulation> solutions = DistinctRandomTriangulations(n, 1000, 2);
  TriangulationCheck check(n);
  size_t i = 0;
  for (auto _ : state) {
    auto reason = check.Check(1, solutions[i]);
    benchmark::DoNotOptimize(reason);
    if (++i == solutions.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValidateSolution)->Arg(4)->Arg(17)->Arg(99)->Arg(278)->Arg(869);

// What a run's validation stage does for a batch of valid solutions: the
// checks, the shape codes and the row hashes.
void BM_ValidateBatch(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::string file = AnswerFileText(DistinctRandomTriangulations(n, 20000, 2));
  MemorySource source(file);
  Reader reader(source);
  int32_t s = 0;
  reader.ReadInt(s);
  BatchParser parser(n, s, reader);
  SolutionBatch batch(n, BatchCapacity(n, RunOptions{}.batch_diagonals));
  parser.Parse(batch);
  const ShapeCodes codes(n, RandomHashKey());
  BatchValidator validator(n, codes);
  for (auto _ : state) {
    validator.Validate(batch);
    if (batch.valid != batch.count) {
      state.SkipWithError("a solution did not pass");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(batch.count));
}
BENCHMARK(BM_ValidateBatch)->Arg(22)->Arg(99)->Arg(278)->Arg(869);

// The shape codes and the index lookup of a new solution, with 10^5 rows
// already stored.
void BM_EquivalencePerSolution(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  constexpr size_t kStored = 100000;
  constexpr size_t kFresh = 20000;
  const std::vector<Triangulation> solutions = DistinctRandomTriangulations(n, kStored + kFresh, 3);
  TriangulationCheck check(n);
  ShapeCodes codes(n, RandomHashKey());
  std::vector<uint16_t> row;

  std::vector<std::vector<uint16_t>> stored_rows;
  for (size_t i = 0; i < kStored; ++i) {
    check.Check(1, solutions[i]);
    codes.Encode(check.triangles(), row);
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
    for (const std::vector<uint16_t>& r : stored_rows) index->FindOrAdd(r, codes.RowHash(r));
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
    const uint64_t hash = codes.Encode(fresh[next++], row);
    benchmark::DoNotOptimize(index->FindOrAdd(row, hash));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EquivalencePerSolution)->Arg(99)->Arg(278);

// Whole in-memory runs, from bytes to verdict.
void BM_WholeRun(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const auto count = static_cast<size_t>(state.range(1));
  const std::vector<Triangulation> solutions = DistinctRandomTriangulations(n, count, 4);
  const std::string file = AnswerFileText(solutions);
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
