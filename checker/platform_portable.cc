// The platform in standard C++ alone (platform.h, platform_text.h, and
// FileSource of byte_source.h): for the single source file that judges compile as a
// checker with their own compiler, on Linux or on Windows, where no system
// header may be assumed.
//
// Files are C streams opened in binary mode. FileSource keeps an int handle,
// which here is the stream's slot in a table. Every source reports that its
// reads may wait, so that a run stays on the calling thread: this platform
// starts no thread of its own, so the table is only ever touched by that
// thread and needs no lock (and the single file includes no thread header,
// which some C++20 compilers for Windows lack). What standard C++ cannot do is done not at
// all: broken pipes keep their default, standard input is taken as open and
// as it is, the available memory and any limit on it are unknown, names and
// text are bytes as they are.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "checker/byte_source.h"
#include "checker/platform.h"
#include "checker/platform_text.h"

namespace checker {

namespace {

// The open streams, by handle; a closed slot is null and taken again.
class Streams {
 public:
  int Add(std::FILE* stream) {
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i] == nullptr) {
        slots_[i] = stream;
        return static_cast<int>(i);
      }
    }
    slots_.push_back(stream);
    return static_cast<int>(slots_.size() - 1);
  }

  std::FILE* Get(int handle) { return slots_[static_cast<size_t>(handle)]; }

  std::FILE* Remove(int handle) {
    std::FILE* stream = slots_[static_cast<size_t>(handle)];
    slots_[static_cast<size_t>(handle)] = nullptr;
    return stream;
  }

 private:
  std::vector<std::FILE*> slots_;
};

Streams& OpenStreams() {
  static Streams streams;
  return streams;
}

}  // namespace

void IgnoreBrokenPipes() {}

bool StandardInputIsOpen() {
  return true;
}

void BinaryStandardInput() {}

void BinaryOutput(std::FILE*) {}

// Large pages are left to the system here: tables take their memory from
// operator new.
void* MapLargePages(size_t) {
  return nullptr;
}

void UnmapLargePages(void*, size_t) {}

void AllowLargePages(bool) {}

size_t AvailableMemory(std::string_view) {
  return SIZE_MAX;
}

int AvailableCpus() {
  return 1;
}

size_t AddressSpaceLeft(std::string_view) {
  return SIZE_MAX;
}

size_t ControlGroupMemoryLeft(std::string_view) {
  return SIZE_MAX;
}

size_t MemoryLeft(std::string_view) {
  return SIZE_MAX;
}

bool CpuTimeLimited() {
  return false;
}

namespace {

class NoThreads final : public ThreadStarter {
 public:
  std::unique_ptr<Thread> Start(std::function<void()>) override { return nullptr; }
};

}  // namespace

ThreadStarter& SystemThreads() {
  static NoThreads threads;
  return threads;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::FILE* OpenForWriting(const std::string& name, bool append) {
  return std::fopen(name.c_str(), append ? "ab" : "wb");
}

bool IsDirectory(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_directory(name, error);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

bool WriteText(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& name) {
  std::FILE* stream = std::fopen(name.c_str(), "rb");
  if (stream == nullptr) return nullptr;
  // A directory may open as a stream that yields no bytes; it is no answer
  // file, so it is refused like a file that cannot be opened.
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) {
    std::fclose(stream);
    return nullptr;
  }
  return std::unique_ptr<FileSource>(new FileSource(OpenStreams().Add(stream), false, 0));
}

std::unique_ptr<FileSource> FileSource::FromDescriptor(int fd) {
  // Standard C++ knows descriptors only as its three streams; standard input
  // is the one a program reads.
  return std::unique_ptr<FileSource>(
      new FileSource(OpenStreams().Add(fd == 0 ? stdin : nullptr), false, 0));
}

FileSource::~FileSource() {
  if (std::FILE* stream = OpenStreams().Remove(fd_)) std::fclose(stream);
}

size_t FileSource::Read(char* buffer, size_t capacity) {
  if (error_) return 0;
  std::FILE* stream = OpenStreams().Get(fd_);
  if (stream == nullptr) {
    error_ = true;
    return 0;
  }
  const size_t got = std::fread(buffer, 1, capacity, stream);
  if (got == 0 && std::ferror(stream) != 0) error_ = true;
  return got;
}

}  // namespace checker
