// Memory set aside for the moment memory runs out.
//
// With no memory left at all, the C++ runtime cannot even make the
// std::bad_alloc that an allocation should throw, and ends the program
// instead (std::terminate, SIGABRT). It keeps a reserve of its own for that,
// made as the program starts; but under a limit so tight that the reserve
// could not be made, the program starts without it. So every program sets a
// little memory aside first thing: the first allocation that fails gives it
// back and throws std::bad_alloc, which then finds the memory to exist, and
// so does the verdict that the program writes for it.

#ifndef CHECKER_MEMORY_RESERVE_H_
#define CHECKER_MEMORY_RESERVE_H_

#include <cstddef>

namespace checker {

// What is set aside: enough for the exception and a verdict's lines.
inline constexpr size_t kMemoryReserveBytes = size_t{16} << 10;

// Sets kMemoryReserveBytes aside and makes the first allocation that fails
// (on any thread) give them back before it throws std::bad_alloc; later
// failures throw as usual. Returns false, setting nothing aside, when not
// even that memory is there: the program then has none to run in, and says
// so without allocating. Called once, before anything else allocates.
bool SetMemoryAsideForFailure();

}  // namespace checker

#endif  // CHECKER_MEMORY_RESERVE_H_
