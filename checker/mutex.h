// A mutex, its scoped holding and releasing, and thread roles, in the terms
// of thread_annotations.h, so that the compiler checks what each thread of
// a spread run touches (parallel_run.cc).

#ifndef CHECKER_MUTEX_H_
#define CHECKER_MUTEX_H_

#include <condition_variable>
#include <mutex>

#include "checker/thread_annotations.h"

namespace checker {

class CAPABILITY("mutex") Mutex {
 public:
  void Lock() ACQUIRE() { mutex_.lock(); }
  void Unlock() RELEASE() { mutex_.unlock(); }

  // Releases the mutex until `turn` is notified (or wakes spuriously), then
  // takes it again.
  void Wait(std::condition_variable& turn) REQUIRES(this) {
    std::unique_lock<std::mutex> lock(mutex_, std::adopt_lock);
    turn.wait(lock);
    lock.release();
  }

 private:
  std::mutex mutex_;
};

// Holds a mutex for its scope.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexLock() RELEASE() { mutex_.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

// Releases a held mutex for its scope, and takes it again at the end, also
// when an exception leaves the scope.
class SCOPED_CAPABILITY MutexUnlock {
 public:
  explicit MutexUnlock(Mutex& mutex) RELEASE(mutex) : mutex_(mutex) { mutex_.Unlock(); }
  ~MutexUnlock() RELEASE() { mutex_.Lock(); }
  MutexUnlock(const MutexUnlock&) = delete;
  MutexUnlock& operator=(const MutexUnlock&) = delete;

 private:
  Mutex& mutex_;
};

// A role that one thread at a time plays, such as the front of a run: no
// lock, only a name for the compiler to check that what belongs to the
// role is touched where the role is played. A thread takes it up with
// Assume and gives it up with Leave.
class CAPABILITY("role") ThreadRole {
 public:
  void Assume() ACQUIRE() {}
  void Leave() RELEASE() {}
};

}  // namespace checker

#endif  // CHECKER_MUTEX_H_
