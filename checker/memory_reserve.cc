#include "checker/memory_reserve.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace checker {

namespace {

std::atomic<void*> g_reserve{nullptr};

// operator new calls this when the system refuses memory. Throwing rather
// than returning: a return would make operator new try again, and the
// reserve would go to the allocation that failed instead of to the
// exception and the verdict.
void GiveReserveBack() {
  std::set_new_handler(nullptr);
  std::free(g_reserve.exchange(nullptr));
  throw std::bad_alloc();
}

}  // namespace

bool SetMemoryAsideForFailure() {
  void* reserve = std::malloc(kMemoryReserveBytes);
  if (reserve == nullptr) return false;
  g_reserve.store(reserve);
  std::set_new_handler(&GiveReserveBack);
  return true;
}

}  // namespace checker
