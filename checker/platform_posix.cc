// The platform on POSIX systems (platform.h, and FileSource of
// byte_source.h); what limits the process is in platform_posix_limits.cc.

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>
#include <utility>

#include "checker/byte_source.h"
#include "checker/platform.h"

namespace checker {

void IgnoreBrokenPipes() {
  std::signal(SIGPIPE, SIG_IGN);
}

bool StandardInputIsOpen() {
  return ::fcntl(0, F_GETFD) != -1;
}

void BinaryStandardInput() {}

void BinaryOutput(std::FILE*) {}

namespace {

std::atomic<bool> large_pages_allowed{true};

}  // namespace

void AllowLargePages(bool allowed) {
  large_pages_allowed.store(allowed, std::memory_order_relaxed);
}

#if defined(__linux__) && defined(MADV_HUGEPAGE)

void* MapLargePages(size_t bytes) {
  if (!large_pages_allowed.load(std::memory_order_relaxed)) return nullptr;
  // A mapping one large page longer than asked has a large-page boundary in
  // its first large page; what lies before it and after the `bytes` that
  // follow it is given back.
  if (bytes > SIZE_MAX - kLargePageBytes) return nullptr;
  const size_t mapped = bytes + kLargePageBytes;
  void* const start =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) return nullptr;
  const auto from = reinterpret_cast<uintptr_t>(start);
  const uintptr_t aligned = (from + kLargePageBytes - 1) & ~uintptr_t{kLargePageBytes - 1};
  const size_t before = aligned - from;
  if (before != 0) ::munmap(start, before);
  if (mapped - before > bytes) {
    ::munmap(reinterpret_cast<void*>(aligned + bytes), mapped - before - bytes);
  }
  // Advice only: where the kernel takes no huge pages the memory is as good.
  ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void UnmapLargePages(void* pages, size_t bytes) {
  ::munmap(pages, bytes);
}

#else

void* MapLargePages(size_t) {
  return nullptr;
}

void UnmapLargePages(void*, size_t) {}

#endif

namespace {

class PosixThread final : public Thread {
 public:
  explicit PosixThread(std::function<void()> body) : body_(std::move(body)) {}
  ~PosixThread() override { Join(); }

  // Starts the thread; false when the system refuses it.
  bool Start() {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return false;
    const bool started = ::pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0 &&
                         ::pthread_create(&thread_, &attributes, &PosixThread::Run, this) == 0;
    ::pthread_attr_destroy(&attributes);
    joinable_ = started;
    return started;
  }

  void Join() override {
    if (joinable_) ::pthread_join(thread_, nullptr);
    joinable_ = false;
  }

 private:
  static void* Run(void* self) {
    static_cast<PosixThread*>(self)->body_();
    return nullptr;
  }

  std::function<void()> body_;
  pthread_t thread_{};
  bool joinable_ = false;
};

class PosixThreads final : public ThreadStarter {
 public:
  std::unique_ptr<Thread> Start(std::function<void()> body) override {
#if defined(__GLIBC__)
    // glibc gives a thread that allocates while another holds the heap's
    // lock an arena of its own, and maps 64 MiB of address space for each:
    // under an address-space limit that alone can fail where the work
    // would fit. The run's threads allocate little once started, so they
    // share the one heap.
    static std::once_flag one_heap;
    std::call_once(one_heap, [] { ::mallopt(M_ARENA_MAX, 1); });
#endif
    std::unique_ptr<PosixThread> thread;
    try {
      thread = std::make_unique<PosixThread>(std::move(body));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    if (!thread->Start()) return nullptr;
    return thread;
  }
};

}  // namespace

ThreadStarter& SystemThreads() {
  static PosixThreads threads;
  return threads;
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  // A directory opens on POSIX systems but yields no bytes; it is no answer
  // file, so it is refused like a file that cannot be opened.
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const bool regular = S_ISREG(info.st_mode);
  return std::unique_ptr<FileSource>(
      new FileSource(fd, regular, regular ? static_cast<uint64_t>(info.st_size) : 0));
}

std::unique_ptr<FileSource> FileSource::FromDescriptor(int fd) {
  struct stat info;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  return std::unique_ptr<FileSource>(
      new FileSource(fd, regular, regular ? static_cast<uint64_t>(info.st_size) : 0));
}

FileSource::~FileSource() {
  ::close(fd_);
}

size_t FileSource::Read(char* buffer, size_t capacity) {
  if (error_) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, capacity);
    if (got >= 0) {
      read_ += static_cast<uint64_t>(got);
      return static_cast<size_t>(got);
    }
    if (errno != EINTR) {
      error_ = true;
      return 0;
    }
  }
}

}  // namespace checker
