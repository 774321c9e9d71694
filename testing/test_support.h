// Helpers shared by the tests: in-memory runs, temporary directories and
// runs of the built programs.

#ifndef TESTS_TEST_SUPPORT_H_
#define TESTS_TEST_SUPPORT_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace checker::testing {

// True in a build with a sanitizer, which reserves far more address space
// than a test of running out of memory can allow.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
#else
inline constexpr bool kUnderSanitizer = false;
#endif

// Checks `bytes` as the answer file called `name`, in memory, and returns the
// whole output.
std::string RunOnBytes(std::string_view name, std::string_view bytes);

// A fresh directory that is removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `contents` to the file `name` inside the directory; returns its path.
  std::string Write(std::string_view name, std::string_view contents) const;

 private:
  std::string path_;
};

struct ProcessResult {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when the process did not exit normally
};

struct ProcessOptions {
  // At most this many bytes of address space; 0 for no limit.
  size_t address_space = 0;
  // Standard input: this file's contents (a path as seen from the test, not
  // from `cwd`), or empty when the path is empty.
  std::string stdin_file;
  // No standard input at all: descriptor 0 is closed.
  bool close_stdin = false;
  // Standard output: this file (such as /dev/full), opened for writing, in
  // place of the pipe that the result's `out` comes from; empty for the
  // pipe.
  std::string stdout_file;
};

// Runs `program` with `args` in the directory `cwd`, with standard input and
// limits as `options` says.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, const ProcessOptions& options);

// The same with an empty standard input and, when `address_space` is not 0,
// at most that many bytes of address space.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, size_t address_space = 0);

// The least address space, to within `step` bytes, under which `program`,
// run as RunProgram(program, args, cwd, options) with options.address_space
// set to it, gives a result that `works` accepts: found by bisection from
// `most` down, so `works` must accept every limit above the least. Returns
// 0 when even `most` is not enough. A test of running out of memory sets
// its limit from this, so that it does not depend on how much address space
// the program's libraries and environment take before it reads anything.
size_t LeastAddressSpace(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, ProcessOptions options,
                         const std::function<bool(const ProcessResult&)>& works,
                         size_t most = size_t{1} << 30, size_t step = size_t{64} << 10);

// Runs `program` with a standard output whose reader has gone away before it
// starts. Returns the exit status, or -1 when a signal ended the process.
int RunWithClosedOutput(const std::string& program, const std::vector<std::string>& args,
                        const std::string& cwd);

}  // namespace checker::testing

#endif  // TESTS_TEST_SUPPORT_H_
