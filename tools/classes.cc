// polygon-classes: the number of equivalence classes of the triangulations of
// the convex polygon with N + 2 vertices, and optionally an answer file that
// lists one triangulation of each class (the best possible answer for N).
//
//   polygon-classes [--memory-limit MIB] N [FILE]

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/memory_reserve.h"
#include "checker/platform.h"
#include "checker/platform_text.h"
#include "checker/program_info.h"
#include "tools/answer_files.h"
#include "tools/class_enumerator.h"
#include "tools/classes_options.h"

namespace {

// A line on standard error, after the program's name.
void Message(std::string_view text) {
  checker::WriteText(stderr, "polygon-classes: " + std::string(text) + "\n");
}

// Three quarters of the memory the system reports as available; no limit when
// it reports nothing.
size_t DefaultMemoryLimit() {
  const size_t available = checker::AvailableMemory();
  return available == SIZE_MAX ? SIZE_MAX : available / 4 * 3;
}

int Run(int argc, char** argv) {
  using checker::tools::ClassesOptions;
  const std::vector<std::string> args = checker::ProgramArguments(argc, argv);
  const std::optional<ClassesOptions> options = checker::tools::ParseClassesArguments(args);
  if (!options) {
    checker::WriteText(stderr, checker::tools::kClassesUsage);
    return 2;
  }
  if (options->action != ClassesOptions::Action::kCount) {
    checker::WriteText(stdout, options->action == ClassesOptions::Action::kHelp
                                   ? std::string(checker::tools::ClassesHelpText())
                                   : checker::VersionText("polygon-classes"));
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
  }

  checker::tools::ClassEnumerator::Options enumerator_options;
  enumerator_options.memory_limit =
      options->memory_limit_mib ? *options->memory_limit_mib << 20 : DefaultMemoryLimit();
  enumerator_options.progress = [](const std::string& line) { Message(line); };
  checker::tools::ClassEnumerator classes(options->n, enumerator_options);
  if (!classes.Run()) {
    Message(classes.error());
    return 1;
  }

  if (options->file) {
    const std::string& path = *options->file;
    std::FILE* file = checker::OpenForWriting(path);
    if (file == nullptr) {
      Message("cannot write " + path);
      return 1;
    }
    checker::tools::WriteBestAnswerFile(
        classes, [file](std::string_view text) { std::fwrite(text.data(), 1, text.size(), file); });
    if (std::ferror(file) != 0 || std::fclose(file) != 0) {
      Message("cannot write " + path);
      return 1;
    }
  }
  checker::WriteText(stdout, std::to_string(classes.count()) + "\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (checker::SetMemoryAsideForFailure()) {
    try {
      return Run(argc, argv);
    } catch (const std::bad_alloc&) {
      // Beyond what the enumeration's own limit foresaw.
    }
  }
  std::fputs("polygon-classes: ran out of memory\n", stderr);
  return 1;
}
