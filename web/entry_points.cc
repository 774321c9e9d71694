// The web page's way into the checker's and explain's libraries: the
// functions that the worker (web/worker.js) calls on an answer file in the
// module's file system. They run the programs' own top-level code, so the
// page prints what the programs print:
//
//   polygon_check(NAME, -1)            what `polygon-checker NAME` prints
//   polygon_check(NAME, N)             what `polygon-checker TaskName(N)`
//                                      prints for the same bytes (what the
//                                      judge programs give for N); a file
//                                      that cannot be opened is named NAME
//   polygon_explain(NAME, -1, REPORT)  `polygon-explain --html REPORT -- NAME`
//   polygon_explain(NAME, N, REPORT)   the same with --n N
//
// NAME is the answer file's name in the current directory, exactly as the
// contestant's file is called; the worker mounts the file there. The texts
// they write are kept until the next call, as bytes: polygon_output(kind)
// and polygon_output_size(kind).

#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "checker/byte_source.h"
#include "checker/output_sink.h"
#include "checker/records.h"
#include "checker/run.h"
#include "checker/task_name.h"
#include "checker/verdict.h"
#include "explain/explain.h"
#include "explain/file_sink.h"

namespace {

// What the last call wrote, by kind.
enum Output : int {
  kVerdict = 0,   // polygon_check's two lines
  kText = 1,      // explain's text report (its standard output)
  kMessages = 2,  // explain's messages (its standard error)
  kOutputs = 3,
};

std::array<checker::StringSink, kOutputs> outputs;

// Empties every output for a new call.
void ClearOutputs() {
  for (checker::StringSink& sink : outputs) sink = checker::StringSink();
}

checker::StringSink& Sink(Output kind) {
  return outputs[static_cast<size_t>(kind)];
}

// explain's text report in memory, where a write never fails: the page
// reads all of it.
class TextReportSink final : public checker::explain::CheckedSink {
 public:
  explicit TextReportSink(checker::StringSink& to) : to_(to) {}
  void Write(std::string_view text) override { to_.Write(text); }
  void Flush() override { to_.Flush(); }
  bool failed() const override { return false; }
  bool reader_gone() const override { return false; }
  std::string failure() const override { return {}; }

 private:
  checker::StringSink& to_;
};

bool IsTaskSize(int32_t n) {
  return n >= 0 && n <= checker::kMaxTaskSize;
}

}  // namespace

extern "C" {

// The task size that `name` gives as the checker takes it; -1 when it gives
// none.
EMSCRIPTEN_KEEPALIVE int32_t polygon_task_size(const char* name) {
  return checker::TaskSizeFromName(name).value_or(-1);
}

// The checker's verdict on the file `name` into the verdict output. With
// n < 0 the task size comes from the name, as polygon-checker takes it;
// otherwise it is n, and the file is checked as the checker checks it under
// the name TaskName(n). An n above kMaxTaskSize, which no name gives, writes
// nothing.
EMSCRIPTEN_KEEPALIVE void polygon_check(const char* name, int32_t n) {
  ClearOutputs();
  if (n > checker::kMaxTaskSize) return;
  checker::StringSink& out = Sink(kVerdict);
  const std::string file(name);
  const auto open = [](const std::string& path) -> std::unique_ptr<checker::ByteSource> {
    return checker::FileSource::Open(path);
  };
  try {
    if (!IsTaskSize(n)) {
      const std::vector<std::string> args{file};
      checker::RunChecker(args, open, out);
      return;
    }
    // The file opens under its own name, and is then checked as the checker
    // checks it under the name that gives n: a read error names that name,
    // as polygon-checker would.
    std::unique_ptr<checker::ByteSource> input = open(file);
    if (!input) {
      checker::WriteVerdictLines(out, checker::FailureLines(checker::CannotOpenReason(file)));
      return;
    }
    checker::CheckAnswerFile(checker::TaskName(n), std::move(input), out);
  } catch (const std::bad_alloc&) {
    // As the checker's main(): so early that nothing has been written.
    checker::WriteVerdict(out, checker::OutOfMemory(), file);
  }
}

// explain's reports on the file `name`: the text report into the text
// output, the HTML report into the file `report`, messages into the
// messages output. n as for polygon_check, but an n above kMaxTaskSize goes
// to explain as it is, which refuses it. Returns explain's exit status.
EMSCRIPTEN_KEEPALIVE int polygon_explain(const char* name, int32_t n, const char* report) {
  ClearOutputs();
  std::vector<std::string> args;
  if (n >= 0) {
    args.push_back("--n");
    args.push_back(std::to_string(n));
  }
  args.push_back("--html");
  args.push_back(report);
  args.push_back("--");
  args.push_back(name);
  try {
    TextReportSink text(Sink(kText));
    return checker::explain::RunExplain(args, text, Sink(kMessages));
  } catch (const std::bad_alloc&) {
    Sink(kMessages).Write("polygon-explain: ran out of memory");
    return 2;
  }
}

// The bytes that the last call wrote to output `kind` (an Output), and how
// many there are.
EMSCRIPTEN_KEEPALIVE const char* polygon_output(int kind) {
  return kind >= 0 && kind < kOutputs ? outputs[static_cast<size_t>(kind)].text().data() : "";
}
EMSCRIPTEN_KEEPALIVE size_t polygon_output_size(int kind) {
  return kind >= 0 && kind < kOutputs ? outputs[static_cast<size_t>(kind)].text().size() : 0;
}

}  // extern "C"
