#include "explain/explain.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "checker/memory_reserve.h"
#include "checker/platform.h"
#include "checker/platform_text.h"
#include "checker/program_info.h"
#include "checker/task_name.h"
#include "checker/verdict.h"
#include "explain/best_count.h"
#include "explain/checker_verdict.h"
#include "explain/file_sink.h"
#include "explain/html_report.h"
#include "explain/options.h"
#include "explain/problem_runs.h"
#include "explain/report_collector.h"
#include "explain/scan.h"
#include "explain/summary.h"
#include "explain/text_report.h"

namespace checker::explain {

namespace {

constexpr int kPasses = 0;
constexpr int kHasProblems = 1;
constexpr int kNotJudged = 2;

void Message(OutputSink& err, std::string_view text) {
  err.Write("polygon-explain: ");
  err.Write(text);
  err.Write(kLineEnd);
  err.Flush();
}

int Usage(OutputSink& err, std::string_view problem) {
  Message(err, problem);
  WriteLine(err, kUsageLine);
  WriteLine(err, "Try 'polygon-explain --help' for more.");
  return kNotJudged;
}

// Text with line feeds, each written as kLineEnd.
void WriteLines(OutputSink& out, std::string_view text) {
  for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    out.Write(text.substr(0, end));
    out.Write(kLineEnd);
    text.remove_prefix(end + 1);
  }
  out.Write(text);
  out.Flush();
}

// A text report that could not be written: why, unless its reader went
// away, which needs no telling.
int OutputFailed(const CheckedSink& out, OutputSink& err) {
  if (!out.reader_gone()) Message(err, "cannot write the text report: " + out.failure());
  return kNotJudged;
}

// Tells both listeners; wants more while either does.
class BothListeners final : public ScanListener {
 public:
  BothListeners(ScanListener& first, ScanListener& second) : first_(first), second_(second) {}
  void Problem(const Failure& failure, int64_t last, std::span<const diag> d) override {
    if (first_.wants_more()) first_.Problem(failure, last, d);
    second_.Problem(failure, last, d);
  }
  void Accepted(int64_t k, std::span<const diag> d) override {
    if (first_.wants_more()) first_.Accepted(k, d);
    second_.Accepted(k, d);
  }
  bool wants_more() const override { return first_.wants_more() || second_.wants_more(); }

 private:
  ScanListener& first_;
  ScanListener& second_;
};

struct Run {
  const Options& options;
  int32_t n;
  ByteSource& file;
  CheckedSink& out;
  OutputSink& err;
  FileSink* html;  // the report's file, open, when --html is given
};

// The notes that the summary adds about the task size.
void TaskSizeNote(const std::string& name, int32_t n, SummaryText& words) {
  if (const std::optional<int32_t> named = TaskSizeFromName(name); named != n) {
    // The verdict is the checker's for this size: what it prints for the
    // file under a name that gives it.
    words.notes.push_back(
        (named ? "checker takes n = " + std::to_string(*named) + " from the name"
               : std::string("the name gives no task size, so checker refuses the file")) +
        "; the verdict above is checker's for n = " + std::to_string(n));
  }
}

int Explain(const Run& run) {
  const std::string& name = run.options.answer_file;
  TextReport text(run.out, run.options.all);
  ReportCollector collected(run.n);
  BothListeners both(text, collected);
  ProblemRuns runs(run.html ? static_cast<ScanListener&>(both) : text);
  const ScanSummary summary = ScanAnswer(run.n, run.file, runs);
  runs.Finish();
  if (!run.html && run.out.failed()) return OutputFailed(run.out, run.err);

  // The checker's own verdict, from the same run.
  const CheckerVerdict verdict = VerdictOfScan(summary, name);
  SummaryText words = Summarize(summary, BestClassCount(run.n));
  TaskSizeNote(name, run.n, words);
  text.Finish(name, summary, verdict, words);
  if (!run.html && run.out.failed()) return OutputFailed(run.out, run.err);

  int status = verdict.verdict.result == Verdict::Result::kPass ? kPasses : kHasProblems;
  if (verdict.verdict.result == Verdict::Result::kReadError ||
      verdict.verdict.result == Verdict::Result::kOutOfMemory) {
    status = kNotJudged;
  }
  if (run.html) {
    WriteHtmlReport({name, summary, words, verdict, collected}, *run.html);
    if (!run.html->Close()) {
      Message(run.err, "cannot write the report " + *run.options.html + ": " + run.html->failure());
      return kNotJudged;
    }
    // The page is written; a text report that failed for another reason
    // than a reader going away still makes the run fail.
    if (run.out.failed() && !run.out.reader_gone()) return OutputFailed(run.out, run.err);
  }
  return status;
}

}  // namespace

int RunExplain(std::span<const std::string> args, CheckedSink& out, OutputSink& err) {
  const ParsedOptions parsed = ParseOptions(args);
  if (!parsed.options) return Usage(err, parsed.error);
  const Options& options = *parsed.options;
  if (options.help || options.version) {
    WriteLines(out, options.help ? HelpText() : VersionText("polygon-explain"));
    return out.failed() ? OutputFailed(out, err) : kPasses;
  }

  const std::string& name = options.answer_file;
  const std::optional<int32_t> n = options.n ? options.n : TaskSizeFromName(name);
  if (!n) return Usage(err, NoTaskSizeReason(name) + " (give it with --n N)");

  std::unique_ptr<FileSource> file = FileSource::Open(name);
  if (!file) {
    Message(err, CannotOpenReason(name));
    return kNotJudged;
  }
  std::unique_ptr<FileSink> html;
  if (options.html) {
    // Writing the report over the answer file would destroy it.
    if (SameFile(name, *options.html)) {
      Message(err, "the report " + *options.html + " would overwrite the answer file");
      return kNotJudged;
    }
    html = FileSink::Create(*options.html);
    if (!html) {
      Message(err, "cannot write the report " + *options.html);
      return kNotJudged;
    }
  }

  try {
    return Explain({options, *n, *file, out, err, html.get()});
  } catch (const std::bad_alloc&) {
    out.Flush();
    Message(err, "ran out of memory");
    return kNotJudged;
  }
}

int ExplainMain(int argc, char** argv) {
  // A reader of the text report that goes away early (polygon-explain FILE |
  // head) makes the writes fail, which the run notices, instead of ending the
  // process by a signal before an HTML report is written.
  IgnoreBrokenPipes();
  if (SetMemoryAsideForFailure()) {
    try {
      const auto out = FileSink::ForStream(stdout);
      const auto err = FileSink::ForStream(stderr);
      const std::vector<std::string> args = ProgramArguments(argc, argv);
      return RunExplain(args, *out, *err);
    } catch (const std::bad_alloc&) {
      // Before the run could say so itself.
    }
  }
  std::fputs("polygon-explain: ran out of memory\n", stderr);
  return kNotJudged;
}

}  // namespace checker::explain
