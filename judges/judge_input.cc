#include "judges/judge_input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "checker/chunks.h"
#include "checker/memory_reserve.h"
#include "checker/platform.h"
#include "checker/platform_text.h"
#include "checker/program_info.h"
#include "checker/reader.h"
#include "checker/records.h"
#include "checker/run.h"
#include "checker/text_rules.h"
#include "checker/verdict.h"

namespace checker::judges {

namespace {

// The first token of a judge's file: its bytes up to kStoredBytes, and
// whether there were more.
struct Token {
  enum class Status { kRead, kCannotOpen, kCannotRead } status = Status::kRead;
  std::string bytes;  // empty when the file holds nothing but whitespace
  bool cut = false;
};

// No whole number in range takes more bytes, unless with absurdly many
// leading zeros; a fault quotes at most kShownBytes of a token.
constexpr size_t kStoredBytes = 64;
constexpr size_t kShownBytes = 24;

Token FirstToken(const std::string& name) {
  Token token;
  std::unique_ptr<FileSource> file = FileSource::Open(name);
  if (!file) {
    token.status = Token::Status::kCannotOpen;
    return token;
  }
  std::array<char, 4096> block;
  bool started = false;
  for (;;) {
    const size_t got = file->Read(block.data(), block.size());
    if (got == 0) {
      // The whole token is needed to trust it: digits cut short by a read
      // error are no number.
      if (file->error()) token.status = Token::Status::kCannotRead;
      return token;
    }
    for (size_t i = 0; i < got; ++i) {
      const char c = block[i];
      if (IsSpace(c)) {
        if (started) return token;
        continue;
      }
      started = true;
      if (token.bytes.size() < kStoredBytes) {
        token.bytes += c;
      } else {
        token.cut = true;
      }
    }
  }
}

// The token as a whole number from `min` to `max`, or nothing.
std::optional<int32_t> WholeNumber(const Token& token, int32_t min, int32_t max) {
  if (token.bytes.empty() || token.cut) return std::nullopt;
  int64_t value = 0;
  for (char c : token.bytes) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > max) return std::nullopt;
  }
  if (value < min) return std::nullopt;
  return static_cast<int32_t>(value);
}

// The token as it can stand in a one-line message: in double quotes, with
// control bytes, non-ASCII bytes, quotes and backslashes written as \xHH.
std::string Quoted(const Token& token) {
  std::string text = "\"";
  const std::string_view shown =
      std::string_view(token.bytes).substr(0, std::min(token.bytes.size(), kShownBytes));
  for (char c : shown) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126 || c == '"' || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      text += hex;
    } else {
      text += c;
    }
  }
  if (token.cut || shown.size() < token.bytes.size()) text += "...";
  return text + "\"";
}

// Reads the first token of the file called `name` as a whole number from
// `min` to `max`. `file` names the file in a fault ("the input file in.txt"),
// `what` the number ("task size").
std::optional<int32_t> ReadNumber(const std::string& name, const std::string& file,
                                  const std::string& what, int32_t min, int32_t max,
                                  std::string& fault) {
  const Token token = FirstToken(name);
  switch (token.status) {
    case Token::Status::kCannotOpen:
      fault = "Cannot open " + file;
      return std::nullopt;
    case Token::Status::kCannotRead:
      fault = "Cannot read " + file;
      return std::nullopt;
    case Token::Status::kRead:
      break;
  }
  if (std::optional<int32_t> value = WholeNumber(token, min, max)) return value;
  const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
  std::string capital = file;
  capital[0] = 'T';
  if (token.bytes.empty()) {
    fault = capital + " is empty or blank: it holds no " + what + " " + range;
  } else {
    fault = capital + " starts with " + Quoted(token) + ", not a " + what + " " + range;
  }
  return std::nullopt;
}

Judgement WrongAnswer(VerdictLines lines, std::string message) {
  return {Judgement::Result::kWrongAnswer, 0, 0, std::move(message), std::move(lines)};
}

}  // namespace

TestOrFault ReadTest(const std::string& input, const std::string& answer) {
  std::string fault;
  const std::optional<int32_t> n =
      ReadNumber(input, "the input file " + input, "task size", 0, kMaxTaskSize, fault);
  if (!n) return {std::nullopt, fault};
  const std::optional<int32_t> best =
      ReadNumber(answer, "the answer file " + answer, "solution count", 1, INT32_MAX, fault);
  if (!best) return {std::nullopt, fault};
  return {Test{*n, *best}, {}};
}

std::string SolutionsMessage(int32_t solutions, int32_t best) {
  return std::to_string(solutions) + " of " + std::to_string(best) + " solutions";
}

Judgement JudgeOutput(const Test& test, Mode mode, ByteSource& output, std::string_view what) {
  // The count first, by the checker's own reader: an output that does not
  // start with a number is told apart from one that says 0.
  std::string prefix;
  bool ended = false;
  {
    Reader reader(output);
    int32_t count = 0;
    const bool read = reader.ReadInt(count);
    // Checked first: digits cut short by a read error are no count to trust.
    if (reader.read_error()) {
      return {Judgement::Result::kJudgeError, 0, 0, "Cannot read " + std::string(what), {}};
    }
    if (!read) {
      return WrongAnswer(FailureLines(std::string(kNoCountReason)), std::string(kNoCountReason));
    }
    prefix = std::to_string(count);
    prefix += reader.unparsed_text();
    ended = reader.input_ended();
  }
  // The rest of the output: the count again, as plain digits, and the text
  // after it that the reader had taken in, then the bytes the output has
  // not delivered yet. The checker reads exactly the same numbers from it as
  // from the whole output.
  HandOverSource rest(output, 0);
  rest.Finish(prefix, ended);
  const Verdict verdict = CheckAnswer(test.n, rest);
  switch (verdict.result) {
    case Verdict::Result::kPass: {
      // A count of 0 or less passes with no solution read.
      const int32_t s = std::max(verdict.count, 0);
      std::string message = SolutionsMessage(s, test.best);
      VerdictLines lines = LinesOf(Pass(s), what);
      if (mode == Mode::kPassFail && s < test.best) {
        return WrongAnswer(std::move(lines), std::move(message));
      }
      const int32_t score = mode == Mode::kScoring ? std::min(s, test.best) : test.best;
      return {Judgement::Result::kAccepted, s, score, std::move(message), std::move(lines)};
    }
    case Verdict::Result::kFail:
    case Verdict::Result::kOutOfMemory: {
      // Memory grows with the solutions accepted: an output with more of
      // them than this machine holds gets the checker's verdict on it.
      VerdictLines lines = LinesOf(verdict, what);
      std::string reason = lines.second;
      return WrongAnswer(std::move(lines), std::move(reason));
    }
    case Verdict::Result::kReadError:
      // The judge hands over the output; bytes it cannot deliver are its own
      // fault, and a verdict on part of the output would be a guess.
      break;
  }
  return {Judgement::Result::kJudgeError, 0, 0, "Cannot read " + std::string(what), {}};
}

Judgement JudgeOutputFile(const Test& test, Mode mode, const std::string& name) {
  std::unique_ptr<FileSource> file = FileSource::Open(name);
  if (!file) {
    std::string reason = CannotOpenReason(name);
    return WrongAnswer(FailureLines(reason), reason);
  }
  return JudgeOutput(test, mode, *file, "the output file " + name);
}

std::string VerdictText(const Judgement& judgement) {
  return judgement.lines.first + "\n" + judgement.lines.second + "\n";
}

int JudgeMain(int argc, char** argv, const ProgramText& program,
              const std::function<int(const std::vector<std::string>& args)>& run,
              const std::function<int(std::string_view fault)>& judge_error) {
  IgnoreBrokenPipes();
  if (!SetMemoryAsideForFailure()) return judge_error(kOutOfMemoryReason);
  try {
    std::vector<std::string> args = ProgramArguments(argc, argv);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "--version")) {
      const std::string text = args[0] == "--help" ? program.help() : VersionText(program.name);
      const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
      return std::fflush(stdout) == 0 && written ? 0 : 1;
    }
    return run(args);
  } catch (const std::bad_alloc&) {
    return judge_error(kOutOfMemoryReason);
  } catch (const std::exception& e) {
    return judge_error(e.what());
  }
}

}  // namespace checker::judges
