// What the three judge programs (testlib, Kattis/DOMjudge, CMS) share: the
// test's task size and full score, read from the judge's own files, and the
// judgement of the contestant's output by the checker's rules, in the
// judge's scoring or pass-fail mode.
//
// On a judge the task size cannot come from the output's name, which the
// judge chooses. It comes from the test's input file instead, whose first
// token is n; the jury's answer file is a best answer file for that n (as
// `polygon-classes N FILE` writes it), whose first token, the number of
// classes, is the full score `best`. Both are the judge's own files and are
// read strictly: each must start with a whole number in its range, written
// in decimal digits alone; anything else is a fault on the judge's side.
// Nothing after the first token is looked at.

#ifndef JUDGES_JUDGE_INPUT_H_
#define JUDGES_JUDGE_INPUT_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/byte_source.h"
#include "checker/verdict.h"

namespace checker::judges {

// How a judge turns the solutions of an output that passes every check into
// its verdict.
enum class Mode {
  // Accepted with the score S, the number of solutions, at most best (a
  // larger S only comes from a jury file that is not a best one, and then
  // earns the full score).
  kScoring,
  // Accepted when S reaches best; fewer solutions are a wrong answer.
  kPassFail,
};

// A test as the judge's files give it.
struct Test {
  int32_t n = 0;     // the input file's first token, 0 ... kMaxTaskSize
  int32_t best = 1;  // the answer file's first token, >= 1
};

// The test, or the fault that stops the judge: exactly one of the two is set.
struct TestOrFault {
  std::optional<Test> test;
  std::string fault;  // one line that names the file and what is wrong with it
};

// Reads the test from the files called `input` and `answer`, the input first.
// The first token of each is its first run of bytes that are not whitespace
// by the answer files' rule (text_rules.h: 9 to 13 and 32). Faults, all on
// the judge's side: a file that cannot be opened (or is a directory) or
// cannot be read; an input file whose first token is not a whole number from
// 0 to kMaxTaskSize; an answer file whose first token is not a whole number
// from 1 to 2147483647 (a token of more than 64 bytes is none). A fault about
// a token quotes it (control and non-ASCII bytes as \xHH, long tokens cut
// short).
TestOrFault ReadTest(const std::string& input, const std::string& answer);

// The verdict on a contestant's output.
struct Judgement {
  enum class Result {
    kAccepted,     // every solution passes, and in pass-fail mode S >= best
    kWrongAnswer,  // `message` says why
    kJudgeError,   // the output could not be read: `message` says so
  };
  Result result = Result::kAccepted;
  // S: on a pass of every check, the number of solutions checked, which is
  // the announced count s, or 0 when s <= 0; otherwise 0.
  int32_t solutions = 0;
  // On kAccepted, the test's score: min(S, best) in scoring mode, best in
  // pass-fail mode; otherwise 0.
  int32_t score = 0;
  // One line, without a line end: "S of best solutions" (SolutionsMessage)
  // when every check passes, the checker's reason line when one fails,
  // kNoCountReason for an output without a count, the fault on kJudgeError.
  std::string message;
  // On kAccepted and kWrongAnswer, the checker's two lines on the output
  // (the score and "OK", or 0 and the reason); for an output without a count
  // 0 and kNoCountReason.
  VerdictLines lines;
};

// The reason when the output does not start with a number (by the answer
// files' text rules): it is empty, blank, or junk where the count should be.
// An explicit count of 0 (or less) is no such output: it has 0 solutions.
inline constexpr std::string_view kNoCountReason =
    "The output does not start with the number of solutions";

// "S of best solutions", e.g. "1 of 2 solutions".
std::string SolutionsMessage(int32_t solutions, int32_t best);

// Judges the output whose bytes `output` delivers for `test`, by the
// checker's checks and reason lines, in `mode`. Memory running out is a
// wrong answer with kOutOfMemoryReason, as in the checker. A read error is
// the judge's fault, not the contestant's: kJudgeError with "Cannot read "
// and `what` (such as "the output file out.txt").
// REQUIRES: 0 <= test.n <= kMaxTaskSize, test.best >= 1.
Judgement JudgeOutput(const Test& test, Mode mode, ByteSource& output, std::string_view what);

// Opens the output file called `name` and judges it. A file that cannot be
// opened (or is a directory) gets the checker's verdict on it: a wrong answer
// with CannotOpenReason(name).
// REQUIRES: as JudgeOutput.
Judgement JudgeOutputFile(const Test& test, Mode mode, const std::string& name);

// The checker's two lines of a judgement, each ended by a line feed.
// REQUIRES: judgement.result != kJudgeError.
std::string VerdictText(const Judgement& judgement);

// What a judge program says of itself: its name, for --version, and its
// --help text, made only when asked for.
struct ProgramText {
  std::string_view name;
  std::string (*help)();
};

// The main function of a judge program. `--help` or `--version` as the only
// argument prints that text to standard output and exits 0 (1 when it cannot
// be written); otherwise runs `run` on the arguments after the program's name
// and returns its exit status. A write to a reader that has gone away fails
// quietly (no signal ends the program), and an exception is a fault on the
// judge's side, reported by `judge_error` with its message: nothing the
// contestant writes gets that far, since memory running out while checking
// is a wrong answer. Memory running out elsewhere (with no memory even for
// the arguments) is a fault with the reason kOutOfMemoryReason, which
// `judge_error` must report without needing memory to spare.
int JudgeMain(int argc, char** argv, const ProgramText& program,
              const std::function<int(const std::vector<std::string>& args)>& run,
              const std::function<int(std::string_view fault)>& judge_error);

}  // namespace checker::judges

#endif  // JUDGES_JUDGE_INPUT_H_
