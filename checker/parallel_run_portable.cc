// The spread run (parallel_run.h) for the portable platform, in place of
// parallel_run.cc in the single source file that judges compile as a checker
// (judges/single_file.cmake). That platform starts no thread and reports
// that every read may wait, so a run never asks for threads; the spread run
// there is the one a run falls back on when threads cannot be set up: none,
// and the run goes on with the stages on the calling thread, to the same
// verdict. Leaving the real spread run out keeps <mutex>, <thread> and
// <condition_variable> out of the single file, which some C++20 compilers
// (mingw-w64's g++ with win32 threads) do not provide.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "checker/parallel_run.h"

namespace checker {

size_t ParallelRunBytes(int32_t /*n*/, const ParallelPlan& /*plan*/) {
  return 0;
}

std::optional<Verdict> RunInParallel(int32_t /*n*/, ByteSource& /*input*/, Reader& /*reader*/,
                                     BatchParser& /*parser*/, const ShapeCodes& /*codes*/,
                                     BatchIndexer& /*indexer*/, const ParallelPlan& /*plan*/) {
  return std::nullopt;
}

}  // namespace checker
