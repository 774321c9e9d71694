// One run of the checker, from the command line to the verdict.
//
// The verdict is two lines on the output: the number of solutions and "OK"
// when every solution passes; the number 0 and a reason line at the first
// failure. The run stops at the first failure and reads nothing after it.

#ifndef CHECKER_RUN_H_
#define CHECKER_RUN_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "checker/byte_source.h"
#include "checker/output_sink.h"

namespace checker {

// The task size that a file's name gives: with c1 and c2 the sixth- and
// fifth-last characters of the name taken as signed bytes, n = 10 * c1 + c2 -
// 528, which for two decimal digits is the number they spell. The name is
// used character for character, any directory part included. Returns nothing
// when the name is shorter than six characters or gives a negative size.
std::optional<int32_t> TaskSizeFromName(std::string_view name);

// Checks the answer file called `name` whose bytes `input` delivers, and
// writes the verdict to `out`. The input is closed (destroyed) at the verdict:
// before the success verdict is written, after a failure verdict.
void CheckAnswerFile(std::string_view name, std::unique_ptr<ByteSource> input, OutputSink& out);

// Opens the file with the given name; null when it cannot be opened.
using Opener = std::function<std::unique_ptr<ByteSource>(const std::string& name)>;

// The whole program: `args` are the command-line arguments after the program
// name. Anything but exactly one gets the usage texts; a file that cannot be
// opened gets the open-failure verdict; otherwise the file is checked.
void RunChecker(std::span<const std::string> args, const Opener& open, OutputSink& out);

}  // namespace checker

#endif  // CHECKER_RUN_H_
