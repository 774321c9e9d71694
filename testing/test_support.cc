#include "testing/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "checker/byte_source.h"
#include "checker/output_sink.h"
#include "checker/run.h"

namespace checker::testing {

std::string RunOnBytes(std::string_view name, std::string_view bytes) {
  StringSink out;
  CheckAnswerFile(name, std::make_unique<MemorySource>(bytes), out);
  return out.text();
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "checker-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(std::string_view name, std::string_view contents) const {
  std::string file = path_ + "/" + std::string(name);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream stream(file, std::ios::binary);
  stream.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return file;
}

namespace {

// In a child process: changes to `cwd` and becomes `program`; exits with 127
// when either fails.
[[noreturn]] void ExecIn(const std::string& cwd, const std::string& program,
                         const std::vector<std::string>& args) {
  if (::chdir(cwd.c_str()) == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
  }
  ::_exit(127);
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, size_t address_space) {
  ProcessOptions options;
  options.address_space = address_space;
  return RunProgram(program, args, cwd, options);
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, const ProcessOptions& options) {
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (options.close_stdin) {
      ::close(0);
    } else {
      const char* in = options.stdin_file.empty() ? "/dev/null" : options.stdin_file.c_str();
      int in_fd = ::open(in, O_RDONLY);
      if (in_fd < 0) ::_exit(127);
      if (in_fd != 0) {
        ::dup2(in_fd, 0);
        ::close(in_fd);
      }
    }
    if (options.stdout_file.empty()) {
      ::dup2(out_pipe[1], 1);
    } else {
      const int out_fd = ::open(options.stdout_file.c_str(), O_WRONLY);
      if (out_fd < 0) ::_exit(127);
      ::dup2(out_fd, 1);
      if (out_fd != 1) ::close(out_fd);
    }
    ::dup2(err_pipe[1], 2);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (options.address_space != 0) {
      rlimit limit{options.address_space, options.address_space};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ExecIn(cwd, program, args);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  ProcessResult result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

size_t LeastAddressSpace(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, ProcessOptions options,
                         const std::function<bool(const ProcessResult&)>& works, size_t most,
                         size_t step) {
  auto works_under = [&](size_t limit) {
    options.address_space = limit;
    return works(RunProgram(program, args, cwd, options));
  };
  if (!works_under(most)) return 0;
  // Invariant: the program works under `high` and not under `low` (no
  // program runs in no address space at all).
  size_t low = 0;
  size_t high = most;
  while (high - low > step) {
    const size_t middle = low + (high - low) / 2;
    (works_under(middle) ? high : low) = middle;
  }
  return high;
}

int RunWithClosedOutput(const std::string& program, const std::vector<std::string>& args,
                        const std::string& cwd) {
  int out_pipe[2];
  if (::pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  ::close(out_pipe[0]);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(out_pipe[1], 1);
    ExecIn(cwd, program, args);
  }
  ::close(out_pipe[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace checker::testing
