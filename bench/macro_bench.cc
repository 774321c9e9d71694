// macro_bench [--runs R] [--cpu C] [--file PATH]... [--only-files] [DATA_DIR]:
// times whole runs of the checker on large answer files, on all the CPUs it
// may use and pinned to one (C, else the first it may use), next to a plain
// read-and-parse program and cat, pinned to the same CPU. Generates its four
// workloads in DATA_DIR when they are missing; each --file adds an answer
// file of one's own (its name gives the task size), and --only-files leaves
// the four out. Then times explain on the n = 99 workload and on files that
// must not cost more than their size (ExplainTable; not with --only-files).

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "checker/records.h"
#include "checker/task_name.h"
#include "tools/answer_files.h"
#include "tools/class_enumerator.h"

namespace {

using checker::tools::ClassEnumerator;

struct Workload {
  std::string label;
  std::string file;     // its path; the name gives the task size
  int32_t n;            // -1 for a file of one's own, which is never generated
  size_t random_count;  // 0: the best answer from the class enumerator
};

struct Measure {
  double seconds;
  double cpu_seconds;  // user and system time
  long peak_kib;
  std::string out;
};

// A program to time: its arguments, and the CPU it is pinned to (-1 for
// none).
struct Command {
  std::vector<std::string> argv;
  int cpu = -1;
};

// Runs the command with standard output captured (or thrown away) and
// returns the wall time, the child's CPU time and its peak resident memory.
Measure RunOnce(const Command& command, bool capture) {
  const std::vector<std::string>& argv = command.argv;
  int pipe_fds[2] = {-1, -1};
  if (capture && ::pipe(pipe_fds) != 0) std::exit(1);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (command.cpu >= 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(static_cast<size_t>(command.cpu), &one);
      if (::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(126);
    }
    int out = capture ? pipe_fds[1] : ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  Measure m{};
  if (capture) {
    ::close(pipe_fds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
      m.out.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipe_fds[0]);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  m.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  m.peak_kib = usage.ru_maxrss;
  return m;
}

// Runs the commands in turn, `runs` rounds after one warm-up round, and
// returns each one's median time, median CPU time and largest peak memory.
// Taking turns spreads the machine's own drift evenly over the commands.
std::vector<Measure> Medians(const std::vector<Command>& commands, int runs) {
  for (const Command& command : commands) RunOnce(command, false);  // warm the page cache
  std::vector<std::vector<Measure>> all(commands.size());
  for (int r = 0; r < runs; ++r) {
    for (size_t c = 0; c < commands.size(); ++c) all[c].push_back(RunOnce(commands[c], false));
  }
  std::vector<Measure> medians;
  for (std::vector<Measure>& measures : all) {
    std::sort(measures.begin(), measures.end(),
              [](const Measure& x, const Measure& y) { return x.seconds < y.seconds; });
    Measure median = measures[measures.size() / 2];
    std::vector<double> cpu;
    for (const Measure& m : measures) {
      median.peak_kib = std::max(median.peak_kib, m.peak_kib);
      cpu.push_back(m.cpu_seconds);
    }
    std::sort(cpu.begin(), cpu.end());
    median.cpu_seconds = cpu[cpu.size() / 2];
    medians.push_back(median);
  }
  return medians;
}

// The first CPU this process may run on.
int FirstCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(static_cast<size_t>(cpu), &set)) return cpu;
    }
  }
  return 0;
}

void Generate(const Workload& w, const std::string& path) {
  std::cerr << "macro_bench: writing " << path << "\n";
  std::ofstream out(path, std::ios::binary);
  if (w.random_count == 0) {
    ClassEnumerator classes(w.n, {});
    if (!classes.Run()) {
      std::cerr << "macro_bench: " << classes.error() << "\n";
      std::exit(1);
    }
    checker::tools::WriteBestAnswerFile(classes, [&](std::string_view text) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    });
  } else {
    out << checker::tools::AnswerFileText(
        checker::tools::DistinctRandomTriangulations(w.n, w.random_count, 20261222));
  }
}

// Generates the workload in a child process: a child's peak memory counts
// the pages it inherits from its parent, so the parent must stay small.
// What the parent has printed goes out first, or the child would print it
// again. Ends the benchmark when the child fails.
void GenerateInChild(const Workload& w) {
  std::fflush(stdout);
  pid_t pid = ::fork();
  if (pid == 0) {
    Generate(w, w.file);
    std::fflush(nullptr);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
}

// A copy of the answer file `from` with its first `count` solutions, two in
// three of them spoilt: in every third solution from the second on, diagonal
// 1 becomes the side 1-2; in every third from the third on, diagonal 2
// repeats diagonal 1, which leaves a part that is no triangle.
void WriteSpoilt(const std::string& from, const std::string& to, size_t count) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  std::string line;
  std::getline(in, line);
  out << count << "\n";
  for (size_t i = 0; i < count && std::getline(in, line); ++i) {
    std::istringstream numbers(line);
    std::vector<std::string> values;
    for (std::string value; numbers >> value;) values.push_back(value);
    if (i % 3 == 1 && values.size() >= 2) {
      values[0] = "1";
      values[1] = "2";
    } else if (i % 3 == 2 && values.size() >= 4) {
      values[2] = values[0];
      values[3] = values[1];
    }
    for (size_t v = 0; v < values.size(); ++v) out << (v == 0 ? "" : " ") << values[v];
    out << "\n";
  }
}

// Times explain on what its cost must stay bounded on, with the peak
// memory of the largest process in each command: --html on the n = 99
// workload, on copies of its first solution, and on files with two in three
// solutions spoilt at n = 99, 278 and 869 (medians of `runs`, with the
// report's size); an 11-byte file announcing
// 2147483647 solutions that hold nothing (n = 1); the text report read to
// its first line only (head -1); and 1 GB of blanks from a regular file and
// through a pipe (medians of 3 runs; the file is written for the table and
// removed after it).
void ExplainTable(const std::string& dir, int runs) {
  const std::string q99 = dir + "/Q99.txt";
  const std::string spoilt_dir = dir + "/spoilt";
  std::filesystem::create_directories(spoilt_dir);
  const std::string spoilt = spoilt_dir + "/Q99.txt";
  if (!std::filesystem::exists(spoilt)) WriteSpoilt(q99, spoilt, 2000);
  const std::string spoilt_all = spoilt_dir + "/all/Q99.txt";
  std::filesystem::create_directories(spoilt_dir + "/all");
  if (!std::filesystem::exists(spoilt_all)) WriteSpoilt(q99, spoilt_all, 100000);
  const std::string qk8_spoilt = spoilt_dir + "/QK8.txt";
  if (!std::filesystem::exists(qk8_spoilt)) WriteSpoilt(dir + "/QK8.txt", qk8_spoilt, 20000);
  const std::string copies = dir + "/copies/Q99.txt";
  std::filesystem::create_directories(dir + "/copies");
  if (!std::filesystem::exists(copies)) {
    std::ifstream in(q99, std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::ofstream out(copies, std::ios::binary);
    out << "100000\n";
    for (int i = 0; i < 100000; ++i) out << line << "\n";
  }
  const std::string large_dir = dir + "/n869";
  const std::string large = large_dir + "/" + checker::TaskName(checker::kMaxTaskSize);
  const std::string large_spoilt =
      large_dir + "/spoilt/" + checker::TaskName(checker::kMaxTaskSize);
  if (!std::filesystem::exists(large_spoilt)) {
    std::filesystem::create_directories(large_dir + "/spoilt");
    GenerateInChild({"", large, checker::kMaxTaskSize, 1000});
    WriteSpoilt(large, large_spoilt, 1000);
  }
  const std::string q01 = dir + "/Q01.txt";
  if (!std::filesystem::exists(q01)) std::ofstream(q01, std::ios::binary) << "2147483647\n";
  const std::string report = dir + "/report.html";
  const std::string explain = EXPLAIN_BINARY;

  std::printf("\n%-34s %8s %11s %10s %11s\n", "explain", "MB", "explain ms", "report MB",
              "explain MiB");
  auto row = [&](const std::string& label, const std::string& input,
                 const std::vector<std::string>& command, int rounds, bool html) {
    std::filesystem::remove(report);
    const Measure measure = Medians({Command{command}}, rounds)[0];
    char report_mb[32] = "-";
    if (html) {
      std::snprintf(report_mb, sizeof report_mb, "%.1f",
                    static_cast<double>(std::filesystem::file_size(report)) / 1e6);
    }
    std::printf("%-34s %8.1f %11.2f %10s %11.1f\n", label.c_str(),
                static_cast<double>(std::filesystem::file_size(input)) / 1e6, measure.seconds * 1e3,
                report_mb, static_cast<double>(measure.peak_kib) / 1024);
  };
  auto shell = [](const std::string& line) {
    return std::vector<std::string>{"/bin/sh", "-c", line};
  };
  row("--html, 2000 of n = 99, 2/3 spoilt", spoilt, {explain, spoilt, "--html", report}, runs,
      true);
  row("--html, 100000 random, n = 99", q99, {explain, q99, "--html", report}, runs, true);
  row("--html, 100000 of n = 99, 2/3 spoilt", spoilt_all, {explain, spoilt_all, "--html", report},
      runs, true);
  row("--html, 100000 copies, n = 99", copies, {explain, copies, "--html", report}, runs, true);
  row("--html, 20000 of n = 278, 2/3 spoilt", qk8_spoilt, {explain, qk8_spoilt, "--html", report},
      runs, true);
  row("--html, 1000 of n = 869, 2/3 spoilt", large_spoilt,
      {explain, large_spoilt, "--html", report}, runs, true);
  row("Q01.txt announcing 2147483647", q01, {explain, q01}, runs, false);
  row("  the same, --html", q01, {explain, q01, "--html", report}, runs, true);
  row("  the same, --all | head -1", q01, shell("'" + explain + "' --all '" + q01 + "' | head -1"),
      runs, false);
  row("100000 of n = 99 spoilt | head -1", spoilt_all,
      shell("'" + explain + "' '" + spoilt_all + "' | head -1"), runs, false);

  const std::string blanks = dir + "/blanks/Q07.txt";
  std::filesystem::create_directories(dir + "/blanks");
  {
    std::ofstream out(blanks, std::ios::binary);
    const std::string block(1 << 20, ' ');
    for (int i = 0; i < 1000; ++i)
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  row("1 GB of blanks, regular file", blanks, {explain, blanks}, 3, false);
  row("1 GB of blanks through a pipe", blanks,
      shell("cat '" + blanks + "' | '" + explain + "' /dev/stdin --n 7"), 3, false);
  std::filesystem::remove(blanks);
  std::filesystem::remove(report);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 11;
  int cpu = -1;
  std::string dir = MACRO_DATA_DIR;
  std::vector<std::string> files;
  bool only_files = false;
  bool dir_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--cpu" && i + 1 < argc) {
      cpu = std::max(0, std::atoi(argv[++i]));
    } else if (arg == "--file" && i + 1 < argc) {
      files.push_back(argv[++i]);
    } else if (arg == "--only-files") {
      only_files = true;
    } else if (!arg.empty() && arg[0] != '-' && !dir_given) {
      dir = arg;
      dir_given = true;
    } else {
      // Anything else, --help among them, must not become a data directory.
      std::cerr << "usage: macro_bench [--runs R] [--cpu C] [--file PATH]... [--only-files] "
                   "[DATA_DIR]\n";
      return 2;
    }
  }
  std::filesystem::create_directories(dir);

  std::vector<Workload> workloads;
  if (!only_files) {
    workloads = {
        {"1. best answer, n = 17", dir + "/Q17.txt", 17, 0},
        {"2. best answer, n = 22", dir + "/Q22.txt", 22, 0},
        {"3. 100000 random, n = 99", dir + "/Q99.txt", 99, 100000},
        {"4. 20000 random, n = 278", dir + "/QK8.txt", 278, 20000},
    };
  }
  // Files of one's own are timed as they are; nothing generates them.
  for (const std::string& file : files) workloads.push_back({file, file, -1, 0});

  if (cpu < 0) cpu = FirstCpu();
  std::printf("%-26s %6s %8s %8s %8s %7s %9s %10s %9s %8s %8s %9s\n", "workload", "MB", "chk ms",
              "1cpu ms", "parse ms", "cat ms", "chk/parse", "1cpu/parse", "cpu all/1", "chk MiB",
              "1cpu MiB", "parse MiB");
  for (const Workload& w : workloads) {
    const std::string& path = w.file;
    if (!std::filesystem::exists(path)) {
      if (w.n < 0) {
        std::cerr << "macro_bench: no file " << path << "\n";
        return 1;
      }
      GenerateInChild(w);
    }
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;

    for (const int pinned : {-1, cpu}) {
      Measure verdict = RunOnce({{CHECKER_BINARY, path}, pinned}, true);
      if (verdict.out.size() < 3 || verdict.out.substr(verdict.out.size() - 3) != "OK\n") {
        std::cerr << "macro_bench: " << path << " did not pass: " << verdict.out;
        return 1;
      }
    }
    const std::vector<Measure> medians = Medians({{{CHECKER_BINARY, path}, -1},
                                                  {{CHECKER_BINARY, path}, cpu},
                                                  {{PARSE_BINARY, path}, cpu},
                                                  {{"cat", path}, cpu}},
                                                 runs);
    const Measure& checker = medians[0];
    const Measure& one_cpu = medians[1];
    const Measure& parse = medians[2];
    const Measure& cat = medians[3];
    auto mib = [](const Measure& m) { return static_cast<double>(m.peak_kib) / 1024; };
    std::printf("%-26s %6.1f %8.2f %8.2f %8.2f %7.2f %9.2f %10.2f %9.2f %8.1f %8.1f %9.1f\n",
                w.label.c_str(), megabytes, checker.seconds * 1e3, one_cpu.seconds * 1e3,
                parse.seconds * 1e3, cat.seconds * 1e3, checker.seconds / parse.seconds,
                one_cpu.seconds / parse.seconds, checker.cpu_seconds / one_cpu.cpu_seconds,
                mib(checker), mib(one_cpu), mib(parse));
  }
  std::printf(
      "medians of %d runs, the four commands taking turns, after one warm-up run: the checker on "
      "all the CPUs it may use\n(chk), the checker, parse_baseline and cat pinned to CPU %d "
      "(1cpu, parse, cat); cpu all/1: the CPU time\n(user and system) of chk over 1cpu's; peak "
      "memory is the largest seen\n",
      runs, cpu);
  if (!only_files) ExplainTable(dir, runs);
  return 0;
}
