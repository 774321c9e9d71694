// What the programs need of their platform beyond the standard library, with
// one meaning on POSIX systems and on Windows. Each platform implements it in
// a file of its own (platform_posix.cc, platform_windows.cc); no other file
// of the project tests which platform it is built for.

#ifndef CHECKER_PLATFORM_H_
#define CHECKER_PLATFORM_H_

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace checker {

// How a line of the output ends: CR LF on Windows, as text lines end there
// on the console and in files, and a line feed elsewhere.
#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

// Makes a write to a pipe whose reader has gone away fail quietly instead of
// ending the process by a signal (POSIX's SIGPIPE; Windows has no such
// signal, and the write just fails there).
void IgnoreBrokenPipes();

// True when descriptor 0 is open. Checked before a program opens any file:
// with it closed, the first file opened would take its place.
bool StandardInputIsOpen();

// Makes descriptor 0 deliver its bytes as they are: on Windows it starts in
// the C runtime's text mode, which would drop carriage returns and stop at a
// byte 26 on its own; elsewhere there is nothing to do.
void BinaryStandardInput();

// Makes `stream` write its bytes as they are: on Windows text mode would put
// a carriage return before every line feed, also before the one of kLineEnd,
// which already has one; elsewhere there is nothing to do. A stream without
// a descriptor is left as it is.
void BinaryOutput(std::FILE* stream);

// The questions below read what the system says of this process; on Linux
// that is files under /proc and the control groups' files that
// /proc/self/mountinfo names. `root` is put before every such path: "" reads
// the system's own, and a test passes a folder that holds a tree of its own
// in their place. Systems that answer by calls ignore it. None of them
// allocates: a run that asks them and then starts no thread makes the same
// allocations as a run that never asked.

// The memory the system reports as available to a new allocation, in bytes;
// SIZE_MAX when it reports nothing.
size_t AvailableMemory(std::string_view root = "");

// The CPUs this process may run on: its affinity where the system tells it,
// otherwise the number of hardware threads; at least 1.
int AvailableCpus();

// The address space this process may still map before a limit set on it
// stops it (RLIMIT_AS, and RLIMIT_DATA for its data; a job object's memory
// limit on Windows), in bytes; SIZE_MAX when no limit is set or the system
// tells nothing.
size_t AddressSpaceLeft(std::string_view root = "");

// The memory this process's control groups still let it take before the
// system ends it, in bytes: the least, over its group and every group above
// it, of the group's limit less what the group holds now (cgroup v2's
// memory.max and memory.current, v1's memory.limit_in_bytes and
// memory.usage_in_bytes). Swap that a group may use is not counted, which
// only errs low. SIZE_MAX when no group sets a limit or the files cannot be
// read.
size_t ControlGroupMemoryLeft(std::string_view root = "");

// What a run may still take: the smaller of the two above.
size_t MemoryLeft(std::string_view root = "");

// True when a limit is set on this process's CPU time (RLIMIT_CPU; a job
// object's time limit on Windows): the system ends a process that goes past
// it, and threads spend more CPU time than one thread on the same work.
bool CpuTimeLimited();

// A thread started by a ThreadStarter. Destroying it joins it first.
// Memory for a large table, in large pages where the system has them: on
// Linux `bytes` of fresh zero-filled memory at an address that is a multiple
// of kLargePageBytes, which the kernel is asked to back with transparent huge
// pages, so that filling it takes one page fault per 2 MiB instead of 512.
// The address space it takes is `bytes`, and for the time of the call
// kLargePageBytes more. Null where the system has no such pages, where they
// are not allowed (AllowLargePages), or when the memory cannot be had: the
// caller then takes its memory from operator new. REQUIRES: `bytes` is a
// nonzero multiple of kLargePageBytes.
inline constexpr size_t kLargePageBytes = size_t{2} << 20;
void* MapLargePages(size_t bytes);
// Gives back what MapLargePages(bytes) returned.
void UnmapLargePages(void* pages, size_t bytes);
// Whether MapLargePages may map anything; it may unless this says
// otherwise. Tests that count or fail what operator new hands out turn it
// off, so that every allocation goes through operator new.
void AllowLargePages(bool allowed);

class Thread {
 public:
  virtual ~Thread() = default;
  // Waits for the thread's body to return. Called once at most.
  virtual void Join() = 0;
};

// Where a run gets its threads, behind an interface so that a test can
// refuse a start or run code of its own on the new thread.
class ThreadStarter {
 public:
  virtual ~ThreadStarter() = default;
  // Starts `body` on a new thread. Returns null when the thread cannot start
  // (the system refuses a thread, or the memory for its stack); `body` is
  // then never run. REQUIRES: `body` throws nothing.
  virtual std::unique_ptr<Thread> Start(std::function<void()> body) = 0;
};

// The system's threads. Each has a stack of kThreadStackBytes of its own,
// whatever the stack limit says, and on systems whose allocator would give
// each thread an arena of its own (glibc reserves 64 MiB of address space
// for each), every thread shares the one heap instead, so that a thread
// costs its stack and nothing more. Where threads cannot start at all (a
// build without them), every Start returns null.
ThreadStarter& SystemThreads();

// The stack of a thread that SystemThreads() starts: what the run's stages
// need (they keep their tables on the heap), with room to spare.
inline constexpr size_t kThreadStackBytes = size_t{256} << 10;

}  // namespace checker

#endif  // CHECKER_PLATFORM_H_
