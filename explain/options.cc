#include "explain/options.h"

#include "checker/records.h"

namespace checker::explain {

namespace {

// A task size: decimal digits only, 0 to kMaxTaskSize.
std::optional<int32_t> ParseTaskSize(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxTaskSize) return std::nullopt;
  return value;
}

ParsedOptions Error(std::string text) {
  return {std::nullopt, std::move(text)};
}

}  // namespace

std::string HelpText() {
  const std::string max = std::to_string(kMaxTaskSize);
  return std::string(kUsageLine) +
         "\n"
         "\n"
         "Reports every problem of an answer file of the polygon triangulation task at once,\n"
         "where polygon-checker stops at the first: one line per problem, each as the checker\n"
         "would word it, then the checker's own verdict and a summary of the file. With --html\n"
         "it also writes one HTML page that draws each problem. The task size comes from the\n"
         "file's name, as for polygon-checker, unless --n gives it. Runs of like problems in\n"
         "consecutive solutions take one line each, and the list stops after 10100 lines,\n"
         "saying how many problems it left out.\n"
         "\n"
         "Options:\n"
         "  --n N               the task size, 0 to " +
         max +
         ", in place of the one the name gives\n"
         "  --html REPORT.html  also write the report as one HTML page with pictures\n"
         "  --all               list every problem on a line of its own, with no cap\n"
         "  -h, --help          print this help and exit\n"
         "  --version           print the version and exit\n"
         "\n"
         "Exit status:\n"
         "  0  the file passes the checker\n"
         "  1  the file has a problem\n"
         "  2  the file could not be judged: bad arguments, a file that cannot be opened or\n"
         "     read, a report that cannot be written (standard output closed or failing\n"
         "     without --html, or the --html file, which is created before the answer file\n"
         "     is read and may not be the answer file itself)\n";
}

ParsedOptions ParseOptions(std::span<const std::string> args) {
  Options options;
  bool have_file = false;
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      if (have_file) return Error("more than one answer file: " + options.answer_file + ", " + arg);
      options.answer_file = arg;
      have_file = true;
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg == "--all") {
      options.all = true;
      continue;
    }
    // --name VALUE or --name=VALUE
    std::string name = arg;
    std::optional<std::string> value;
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (name == "--all") return Error("--all takes no value");
    if (name != "--n" && name != "--html") return Error("unknown option " + arg);
    if (!value) {
      if (i + 1 == args.size()) return Error(name + " needs a value");
      value = args[++i];
    }
    if (name == "--n") {
      if (options.n) return Error("--n is given twice");
      options.n = ParseTaskSize(*value);
      if (!options.n) {
        return Error("--n takes a task size from 0 to " + std::to_string(kMaxTaskSize) + ", not " +
                     *value);
      }
    } else {
      if (options.html) return Error("--html is given twice");
      if (value->empty()) return Error("--html needs a file name");
      options.html = *value;
    }
  }
  if (options.help || options.version) return {options, ""};
  if (!have_file) return Error("no answer file");
  return {options, ""};
}

}  // namespace checker::explain
