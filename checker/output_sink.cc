#include "checker/output_sink.h"

#include <cstdio>

namespace checker {

void WriteLine(OutputSink& out, std::string_view text) {
  out.Write(text);
  out.Write("\n");
  out.Flush();
}

void StdoutSink::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void StdoutSink::Flush() {
  std::fflush(stdout);
}

}  // namespace checker
