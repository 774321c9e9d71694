// The platform on Windows (platform.h, platform_text.h, and FileSource of
// byte_source.h), with the C runtime's descriptors. Names are UTF-8 inside
// the programs and UTF-16 at the wide-character API, so that a name in any
// script opens whatever the ANSI code page.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// After windows.h, which it needs.
#include <process.h>
#include <psapi.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

#include "checker/byte_source.h"
#include "checker/platform.h"
#include "checker/platform_text.h"

// The C runtime's wide-character arguments (msvcrt.dll exports it; the
// mingw-w64 headers leave it out), and the wildcard setting its start-up
// code used for `argv`, so that both are split by the same rules.
extern "C" {
struct CrtStartupInfo {
  int newmode;
};
int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expand_wildcards,
                   CrtStartupInfo* info);
extern int _dowildcard;
}

namespace checker {

namespace {

// `text` in UTF-16 as `code_page` (CP_UTF8 or CP_ACP) reads it; with
// `strict`, nothing when it is not valid in that code page, else with
// U+FFFD for what is not.
std::optional<std::wstring> ToWide(std::string_view text, UINT code_page, bool strict) {
  if (text.empty()) return std::wstring();
  if (text.size() > INT_MAX) return std::nullopt;
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int size = static_cast<int>(text.size());
  const int wide_size = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (wide_size <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(wide_size), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), wide_size);
  return wide;
}

// A file name for the wide-character API. The programs hold names in UTF-8;
// a name that is no valid UTF-8 can only come from a caller that passed
// `argv` as it is, and is read in the ANSI code page, as `argv` holds it.
std::wstring WideName(const std::string& name) {
  if (std::optional<std::wstring> wide = ToWide(name, CP_UTF8, true)) return *wide;
  return ToWide(name, CP_ACP, false).value_or(std::wstring());
}

// `text` in UTF-8. A lone surrogate, which no UTF-8 spells, becomes U+FFFD.
std::string ToUtf8(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return std::string();
  const int size = static_cast<int>(text.size());
  const int utf8_size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (utf8_size <= 0) return std::string();
  std::string utf8(static_cast<size_t>(utf8_size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), utf8_size, nullptr, nullptr);
  return utf8;
}

// How many bytes at the end of `text` begin a UTF-8 sequence that the text
// does not complete (0 to 3).
size_t IncompleteTail(std::string_view text) {
  for (size_t back = 1; back <= std::min<size_t>(3, text.size()); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = byte >= 0xF8   ? 1
                          : byte >= 0xF0 ? 4
                          : byte >= 0xE0 ? 3
                          : byte >= 0xC0 ? 2
                                         : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// The console behind `stream`, or null when it writes to something else (a
// file, a pipe) or to nothing.
HANDLE ConsoleOf(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (fd < 0) return nullptr;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) return nullptr;
  return handle;
}

bool WriteToConsole(HANDLE console, std::string_view text) {
  // In pieces, since consoles of older Windows versions refuse long writes;
  // each piece ends at a character's end.
  constexpr size_t kPiece = 8192;
  while (!text.empty()) {
    size_t take = std::min(kPiece, text.size());
    if (take < text.size()) take -= IncompleteTail(text.substr(0, take));
    const std::wstring wide = ToWide(text.substr(0, take), CP_UTF8, false).value_or(L"");
    text.remove_prefix(take);
    const wchar_t* rest = wide.data();
    auto left = static_cast<DWORD>(wide.size());
    while (left > 0) {
      DWORD written = 0;
      if (WriteConsoleW(console, rest, left, &written, nullptr) == 0 || written == 0) return false;
      rest += written;
      left -= written;
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int wide_argc = 0;
  wchar_t** wide_argv = nullptr;
  wchar_t** wide_env = nullptr;
  CrtStartupInfo info{0};
  if (__wgetmainargs(&wide_argc, &wide_argv, &wide_env, _dowildcard, &info) < 0 ||
      wide_argv == nullptr) {
    // Not expected; argv at least holds every name inside the code page.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  }
  std::vector<std::string> args;
  for (int i = 1; i < wide_argc; ++i) args.push_back(ToUtf8(wide_argv[i]));
  return args;
}

std::FILE* OpenForWriting(const std::string& name, bool append) {
  return ::_wfopen(WideName(name).c_str(), append ? L"ab" : L"wb");
}

bool IsDirectory(const std::string& name) {
  const DWORD attributes = GetFileAttributesW(WideName(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// The volume and the file index of the file `name`, which tell one file from
// every other; nothing when it cannot be examined.
std::optional<std::pair<DWORD, uint64_t>> FileIdentity(const std::string& name) {
  // No access asked for but the file's attributes; a directory needs
  // FILE_FLAG_BACKUP_SEMANTICS to be opened at all.
  HANDLE file =
      CreateFileW(WideName(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return std::make_pair(info.dwVolumeSerialNumber,
                        (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow);
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<std::pair<DWORD, uint64_t>> first = FileIdentity(a);
  return first && first == FileIdentity(b);
}

bool WriteText(std::FILE* stream, std::string_view text) {
  HANDLE console = ConsoleOf(stream);
  if (console == nullptr) return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // What went to the stream's buffer before comes out first.
  std::fflush(stream);
  // The start of a character that the previous call left incomplete, for
  // standard output and standard error.
  static std::mutex mutex;
  static std::string held[3];
  const std::lock_guard lock(mutex);
  const int fd = _fileno(stream);
  std::string* tail = fd >= 0 && fd < 3 ? &held[fd] : nullptr;
  std::string joined;
  if (tail != nullptr && !tail->empty()) {
    joined = *tail + std::string(text);
    text = joined;
    tail->clear();
  }
  const size_t incomplete = IncompleteTail(text);
  if (tail != nullptr && incomplete > 0) {
    tail->assign(text.substr(text.size() - incomplete));
    text.remove_suffix(incomplete);
  }
  return WriteToConsole(console, text);
}

void IgnoreBrokenPipes() {}

bool StandardInputIsOpen() {
  return _get_osfhandle(0) != -1;
}

void BinaryStandardInput() {
  _setmode(0, _O_BINARY);
}

void BinaryOutput(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (fd >= 0) _setmode(fd, _O_BINARY);
}

// Large pages are left to the system here: tables take their memory from
// operator new.
void* MapLargePages(size_t) {
  return nullptr;
}

void UnmapLargePages(void*, size_t) {}

void AllowLargePages(bool) {}

size_t AvailableMemory(std::string_view) {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status) == 0) return SIZE_MAX;
  return static_cast<size_t>(status.ullAvailPhys);
}

int AvailableCpus() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    int count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return std::max(static_cast<int>(info.dwNumberOfProcessors), 1);
}

namespace {

// The limits of the job object this process runs in; false when it runs in
// none.
bool JobLimits(JOBOBJECT_EXTENDED_LIMIT_INFORMATION& job) {
  return QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job,
                                   nullptr) != 0;
}

}  // namespace

size_t AddressSpaceLeft(std::string_view) {
  // A job object's memory limit is the one a judge would set; without one
  // the address space is all there is.
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
  if (!JobLimits(job)) return SIZE_MAX;
  const DWORD flags = job.BasicLimitInformation.LimitFlags;
  if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) == 0) return SIZE_MAX;
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  size_t used = 0;
  if (GetProcessMemoryInfo(GetCurrentProcess(),
                           reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof counters) != 0) {
    used = counters.PrivateUsage;
  }
  const size_t limit = job.ProcessMemoryLimit;
  return limit - std::min(limit, used);
}

// Windows has no control groups: a job object's limits are its equivalent,
// and AddressSpaceLeft reads them.
size_t ControlGroupMemoryLeft(std::string_view) {
  return SIZE_MAX;
}

size_t MemoryLeft(std::string_view root) {
  return AddressSpaceLeft(root);
}

bool CpuTimeLimited() {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
  if (!JobLimits(job)) return false;
  const DWORD flags = job.BasicLimitInformation.LimitFlags;
  return (flags & (JOB_OBJECT_LIMIT_PROCESS_TIME | JOB_OBJECT_LIMIT_JOB_TIME)) != 0;
}

namespace {

class WindowsThread final : public Thread {
 public:
  explicit WindowsThread(std::function<void()> body) : body_(std::move(body)) {}
  ~WindowsThread() override { Join(); }

  bool Start() {
    const uintptr_t handle =
        _beginthreadex(nullptr, static_cast<unsigned>(kThreadStackBytes), &WindowsThread::Run, this,
                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    handle_ = reinterpret_cast<HANDLE>(handle);
    return handle_ != nullptr;
  }

  void Join() override {
    if (handle_ == nullptr) return;
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  static unsigned __stdcall Run(void* self) {
    static_cast<WindowsThread*>(self)->body_();
    return 0;
  }

  std::function<void()> body_;
  HANDLE handle_ = nullptr;
};

class WindowsThreads final : public ThreadStarter {
 public:
  std::unique_ptr<Thread> Start(std::function<void()> body) override {
    std::unique_ptr<WindowsThread> thread;
    try {
      thread = std::make_unique<WindowsThread>(std::move(body));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    if (!thread->Start()) return nullptr;
    return thread;
  }
};

}  // namespace

ThreadStarter& SystemThreads() {
  static WindowsThreads threads;
  return threads;
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& name) {
  // The bytes as they are on disk: the reader applies the text rules itself,
  // so the C runtime's text mode (which would turn CR LF into LF and stop at
  // a byte 26) stays off. O_NOINHERIT keeps the descriptor from child
  // processes. A directory does not open here. The name is UTF-8 (WideName).
  int fd;
  do {
    fd = ::_wopen(WideName(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct _stat64 info;
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFDIR) != 0) {
    ::_close(fd);
    return nullptr;
  }
  const bool regular = (info.st_mode & _S_IFREG) != 0;
  return std::unique_ptr<FileSource>(
      new FileSource(fd, regular, regular ? static_cast<uint64_t>(info.st_size) : 0));
}

std::unique_ptr<FileSource> FileSource::FromDescriptor(int fd) {
  struct _stat64 info;
  const bool regular = ::_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFREG) != 0;
  return std::unique_ptr<FileSource>(
      new FileSource(fd, regular, regular ? static_cast<uint64_t>(info.st_size) : 0));
}

FileSource::~FileSource() {
  ::_close(fd_);
}

size_t FileSource::Read(char* buffer, size_t capacity) {
  if (error_) return 0;
  for (;;) {
    // The C runtime's read takes an unsigned int count and returns an int.
    const int got =
        ::_read(fd_, buffer, static_cast<unsigned>(std::min<size_t>(capacity, INT_MAX)));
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
