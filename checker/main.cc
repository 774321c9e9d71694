// The checker's entry point: takes the arguments, runs the check, exits 0.

#include <new>
#include <string>
#include <vector>

#include "checker/byte_source.h"
#include "checker/memory_reserve.h"
#include "checker/output_sink.h"
#include "checker/platform.h"
#include "checker/platform_text.h"
#include "checker/run.h"
#include "checker/verdict.h"

int main(int argc, char** argv) {
  // A reader of standard output that goes away early must not end the
  // process: the writes then fail quietly and the exit status stays 0.
  checker::IgnoreBrokenPipes();

  checker::StdoutSink out;
  if (!checker::SetMemoryAsideForFailure()) {
    checker::WriteOutOfMemoryVerdict(out);
    return 0;
  }
  try {
    std::vector<std::string> args = checker::ProgramArguments(argc, argv);
    checker::RunChecker(
        args, [](const std::string& name) { return checker::FileSource::Open(name); }, out);
  } catch (const std::bad_alloc&) {
    // RunChecker gives its own verdict on memory running out; this is for
    // the arguments' copies, before it starts.
    checker::WriteVerdict(out, checker::OutOfMemory(), "");
  }
  return 0;
}
