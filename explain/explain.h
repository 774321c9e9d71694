// The whole explain program: every problem of an answer file at once, as a
// text report on the output and, when asked, an HTML report with pictures.
//
// The exit status is 0 when the file passes the checker, 1 when it has a
// problem, and 2 when it could not be judged: bad arguments (with the usage
// line), a file that cannot be opened or read, a report that cannot be
// written. The --html file is created before anything is read, so that a
// report that cannot be written is known before the text report starts.
// Without --html, the run ends as soon as a write to `out` fails (with a
// message on `err`, unless the reader went away); with --html, the text
// report stops there and the page is still written.

#ifndef EXPLAIN_EXPLAIN_H_
#define EXPLAIN_EXPLAIN_H_

#include <span>
#include <string>

#include "checker/output_sink.h"
#include "explain/file_sink.h"

namespace checker::explain {

// `args` are the arguments after the program's name. The reports go to `out`
// and the file named by --html; messages about the run to `err`.
int RunExplain(std::span<const std::string> args, CheckedSink& out, OutputSink& err);

// The program: RunExplain on the command line, with standard output and
// standard error. Memory that runs out before the run can report it (with
// no memory even for the arguments) is status 2 and "ran out of memory" on
// standard error.
int ExplainMain(int argc, char** argv);

}  // namespace checker::explain

#endif  // EXPLAIN_EXPLAIN_H_
