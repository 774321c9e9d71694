// The checker's entry point: takes the arguments, runs the check, exits 0.

#include <csignal>
#include <string>
#include <vector>

#include "checker/byte_source.h"
#include "checker/output_sink.h"
#include "checker/run.h"

int main(int argc, char** argv) {
  // A reader of standard output that goes away early must not end the
  // process by a signal: the writes then fail quietly and the exit status
  // stays 0.
  std::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  checker::StdoutSink out;
  checker::RunChecker(
      args, [](const std::string& name) { return checker::FileSource::Open(name); }, out);
  return 0;
}
