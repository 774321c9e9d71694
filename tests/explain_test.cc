// explain's text report, its verdict against the checker's, its command
// line, and runs of the built program.

#include "explain/explain.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "checker/byte_source.h"
#include "checker/output_sink.h"
#include "checker/run.h"
#include "checker/task_name.h"
#include "checker/verdict.h"
#include "explain/best_count.h"
#include "explain/checker_verdict.h"
#include "explain/options.h"
#include "explain/problem_runs.h"
#include "explain/scan.h"
#include "explain/solution_store.h"
#include "explain/text_report.h"
#include "testing/test_support.h"
#include "tests/explain_test_support.h"
#include "tools/class_enumerator.h"
#include "tools/triangulations.h"

namespace checker::explain {
namespace {

using ::checker::testing::ProcessOptions;
using ::checker::testing::ProcessResult;
using ::checker::testing::RunOnBytes;
using ::checker::testing::RunProgram;
using ::checker::testing::TempDir;
using testing::Count;
using testing::Explain;
using testing::FileText;
using testing::MemorySink;
using testing::Outcome;

// The two lines after "Verdict of checker:" in a text report.
std::string VerdictIn(const std::string& report) {
  // The label starts with a newline, so it matches only at the start of a line. That always works,
  // because even a report with nothing to list has "No problems" and a blank line before the
  // verdict.
  const std::string label = "\nVerdict of checker:\n";
  const size_t at = report.find(label);
  if (at == std::string::npos) return "(no verdict)";
  const size_t start = at + label.size();
  const size_t first = report.find('\n', start);
  const size_t second = report.find('\n', first + 1);
  // The length runs through the second newline, so the result can be compared as it is with the
  // checker's own output. For "1\nOK\n" the newlines are at offsets 1 and 4 from start, and 5
  // characters are returned.
  return report.substr(start, second + 1 - start);
}

// Each case compares the whole report byte for byte, so a change to any wording, spacing or order
// of lines has to be made here too. Problems come in the order of the solution they are found in;
// for an equivalence that is the later one of the pair, which is why "2 and 3" is listed before "1
// and 4".
TEST(ExplainTest, ReportsEveryProblemInSolutionOrder) {
  struct Case {
    std::string what;
    std::string name;
    std::string contents;
    std::string report;
    // 0 when no problem is listed, 1 when at least one is. Status 2 is kept for runs that could
    // not do their work, which later tests cover.
    int status;
  };
  // In each summary, invalid, equivalent and distinct add up to the solutions read: 2 + 1 + 1 = 4
  // in the first case. A solution counts once, even with two lines to its name. In the second case
  // solution 5 is listed both as equivalent to 1 and as unreadable, yet it is counted only under
  // invalid, so the sum is 3 + 1 + 1 = 5.
  const Case cases[] = {
      {"a crossing, an equivalence and a side, each once", "Q04.txt",
       "4\n1 3 1 4 1 5\n1 3 2 4 1 5\n2 4 2 5 2 6\n1 2 1 4 1 5\n",
       "In solution 2 diagonals 1 and 2 are crossing\n"
       "Solutions 1 and 3 are equivalent\n"
       "In solution 4 diagonal 1 is incorrect: 1-2\n"
       "\n"
       "Verdict of checker:\n"
       "0\n"
       "In solution 2 diagonals 1 and 2 are crossing\n"
       "\n"
       "Summary (n = 4, a polygon of 6 vertices):\n"
       "  solutions announced: 4\n"
       "  solutions read: 4\n"
       "  invalid: 2\n"
       "  equivalent to an earlier one: 1\n"
       "  distinct classes: 1 (the score once the problems are removed)\n"
       "  best possible: 2 classes (the file lacks 1)\n",
       1},
      {"announces one more solution than it holds: the last one held is repeated", "Q05.txt",
       "5\n1 3 1 4 1 5 1 6\n1 3 1 4 2 5 1 6\n1 3 2 4 1 2 1 5\n1 3 1 4 1 5 1 6\n",
       "In solution 2 diagonals 1 and 3 are crossing\n"
       "In solution 3 diagonal 3 is incorrect: 1-2\n"
       "Solutions 1 and 4 are equivalent\n"
       "Solutions 1 and 5 are equivalent\n"
       "In solution 5 diagonal 1 cannot be read\n"
       "\n"
       "Verdict of checker:\n"
       "0\n"
       "In solution 2 diagonals 1 and 3 are crossing\n"
       "\n"
       "Summary (n = 5, a polygon of 7 vertices):\n"
       "  solutions announced: 5\n"
       "  solutions read: 5\n"
       "  invalid: 3\n"
       "  equivalent to an earlier one: 1\n"
       "  distinct classes: 1 (the score once the problems are removed)\n"
       "  best possible: 2 classes (the file lacks 1)\n"
       "  note: the numbers end inside solution 5: from its diagonal 1 on, its values are not in "
       "the file but left over from the solution before\n",
       1},
      {"the file ends inside solution 1: its leftovers are zeros", "Q04.txt", "1\n1 3",
       "In solution 1 diagonal 2 is incorrect: 0-0\n"
       "In solution 1 diagonal 2 cannot be read\n"
       "\n"
       "Verdict of checker:\n"
       "0\n"
       "In solution 1 diagonal 2 is incorrect: 0-0\n"
       "\n"
       "Summary (n = 4, a polygon of 6 vertices):\n"
       "  solutions announced: 1\n"
       "  solutions read: 1\n"
       "  invalid: 1\n"
       "  equivalent to an earlier one: 0\n"
       "  distinct classes: 0 (the score once the problems are removed)\n"
       "  best possible: 2 classes (the file lacks 2)\n"
       "  note: the numbers end inside solution 1: from its diagonal 2 on, its values are not in "
       "the file but left over from the solution before\n",
       1},
      {"a letter inside solution 2, whose leftovers make a new class", "Q04.txt",
       "3\n1 3 1 4 1 5\n1 3 3 5 x 1\n2 4 4 6 6 2\n",
       "In solution 2 diagonal 3 cannot be read\n"
       "\n"
       "Verdict of checker:\n"
       "0\n"
       "In solution 2 diagonal 3 cannot be read\n"
       "\n"
       "Summary (n = 4, a polygon of 6 vertices):\n"
       "  solutions announced: 3\n"
       "  solutions read: 2\n"
       "  invalid: 1\n"
       "  equivalent to an earlier one: 0\n"
       "  distinct classes: 1 (the score once the problems are removed)\n"
       "  best possible: 2 classes (the file lacks 1)\n"
       "  note: the numbers end inside solution 2: from its diagonal 3 on, its values are not in "
       "the file but left over from the solution before\n",
       1},
      {"the hexagon's classes, with carriage returns; j is the first of the class", "Q04.txt",
       "4\r\n1 3 1 4 1 5\r\n1 3 3 5 5 1\r\n2 4 4 6 6 2\r\n1 3 3 6 4 6\r\n",
       "Solutions 2 and 3 are equivalent\n"
       "Solutions 1 and 4 are equivalent\n"
       "\n"
       "Verdict of checker:\n"
       "0\n"
       "Solutions 2 and 3 are equivalent\n"
       "\n"
       "Summary (n = 4, a polygon of 6 vertices):\n"
       "  solutions announced: 4\n"
       "  solutions read: 4\n"
       "  invalid: 0\n"
       "  equivalent to an earlier one: 2\n"
       "  distinct classes: 2 (the score once the problems are removed)\n"
       "  best possible: 2 classes (the file lacks 0)\n",
       1},
      {"invalid solutions take no part in the equivalence check", "Q04.txt",
       "3\n1 3 2 4 1 5\n1 3 2 4 1 5\n3 1 4 1 5 1\n",
       "In solution 1 diagonals 1 and 2 are crossing\n"
       "In solution 2 diagonals 1 and 2 are crossing\n"
       "\n"
       "Verdict of checker:\n"
       "0\n"
       "In solution 1 diagonals 1 and 2 are crossing\n"
       "\n"
       "Summary (n = 4, a polygon of 6 vertices):\n"
       "  solutions announced: 3\n"
       "  solutions read: 3\n"
       "  invalid: 2\n"
       "  equivalent to an earlier one: 0\n"
       "  distinct classes: 1 (the score once the problems are removed)\n"
       "  best possible: 2 classes (the file lacks 1)\n",
       1},
      {"counts: an end that is no vertex, a repeated diagonal", "Q04.txt",
       "2\n1 3 1 4 5 7\n1 3 1 3 1 4\n",
       "In solution 1  2 triangles are obtained\n"
       "In solution 2  2 triangles are obtained\n"
       "\n"
       "Verdict of checker:\n"
       "0\n"
       "In solution 1  2 triangles are obtained\n"
       "\n"
       "Summary (n = 4, a polygon of 6 vertices):\n"
       "  solutions announced: 2\n"
       "  solutions read: 2\n"
       "  invalid: 2\n"
       "  equivalent to an earlier one: 0\n"
       "  distinct classes: 0 (the score once the problems are removed)\n"
       "  best possible: 2 classes (the file lacks 2)\n",
       1},
      {"a triangle: every solution is the same", "Q01.txt", "3\n",
       "Solutions 1 and 2 are equivalent\n"
       "Solutions 1 and 3 are equivalent\n"
       "\n"
       "Verdict of checker:\n"
       "0\n"
       "Solutions 1 and 2 are equivalent\n"
       "\n"
       "Summary (n = 1, a polygon of 3 vertices):\n"
       "  solutions announced: 3\n"
       "  solutions read: 3\n"
       "  invalid: 0\n"
       "  equivalent to an earlier one: 2\n"
       "  distinct classes: 1 (the score once the problems are removed)\n"
       "  best possible: 1 class (the file lacks 0)\n",
       1},
      {"passes, with a solution after the announced count", "Q04.txt",
       "1\n1 3 1 4 1 5\n1 3 3 5 5 1\n",
       "No problems\n"
       "\n"
       "Verdict of checker:\n"
       "1\n"
       "OK\n"
       "\n"
       "Summary (n = 4, a polygon of 6 vertices):\n"
       "  solutions announced: 1\n"
       "  solutions read: 1\n"
       "  invalid: 0\n"
       "  equivalent to an earlier one: 0\n"
       "  distinct classes: 1 (the score once the problems are removed)\n"
       "  best possible: 2 classes (the file lacks 1)\n"
       "  note: after solution 1 the file goes on with 6 more numbers, which the checker does "
       "not read\n",
       0},
      {"an empty file passes with no solution", "Q04.txt", "",
       "No problems\n"
       "\n"
       "Verdict of checker:\n"
       "0\n"
       "OK\n"
       "\n"
       "Summary (n = 4, a polygon of 6 vertices):\n"
       "  solutions announced: 0\n"
       "  solutions read: 0\n"
       "  invalid: 0\n"
       "  equivalent to an earlier one: 0\n"
       "  distinct classes: 0 (the score once the problems are removed)\n"
       "  best possible: 2 classes (the file lacks 2)\n"
       "  note: the file does not start with a number, so the count is taken as 0\n",
       0},
      {"a negative count, then numbers", "Q22.txt", "-3\n1 3\n",
       "No problems\n"
       "\n"
       "Verdict of checker:\n"
       "-3\n"
       "OK\n"
       "\n"
       "Summary (n = 22, a polygon of 24 vertices):\n"
       "  solutions announced: -3\n"
       "  solutions read: 0\n"
       "  invalid: 0\n"
       "  equivalent to an earlier one: 0\n"
       "  distinct classes: 0 (the score once the problems are removed)\n"
       "  best possible: 93169 classes (the file lacks 93169)\n"
       "  note: after the count the file goes on with 2 more numbers, which the checker does not "
       "read\n",
       0},
  };
  for (const Case& c : cases) {
    // A new directory for each case, since many cases share a file name. The name itself matters:
    // the task size is taken from it.
    TempDir dir;
    const std::string path = dir.Write(c.name, c.contents);
    const Outcome run = Explain({path});
    EXPECT_EQ(run.out, c.report) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(run.status, c.status) << c.what;
    // The verdict is the checker's, word for word.
    EXPECT_EQ(VerdictIn(run.out), RunOnBytes(c.name, c.contents)) << c.what;
  }
}

// A random answer file of task size n: valid triangulations, with some
// solutions broken in one of the ways contestants break them, some repeated,
// and now and then a file cut short or with junk in it.
std::string RandomAnswerFile(int32_t n, std::mt19937_64& rng) {
  // From 1 to 12 solutions. The draws follow each other on one generator, so adding or moving a
  // call to rng changes every file made after it for the same seed.
  const int solutions = 1 + static_cast<int>(rng() % 12);
  std::vector<tools::Triangulation> file;
  for (int k = 0; k < solutions; ++k) {
    tools::Triangulation t = tools::RandomTriangulation(n, rng);
    for (diag& e : t) {
      // Turning a diagonal round and shuffling the order leave the triangulation the same, so
      // neither may change what is reported, other than the positions named in a line.
      if (rng() % 2 != 0) std::swap(e.u, e.v);
    }
    std::shuffle(t.begin(), t.end(), rng);
    // Nine kinds, of which 1 to 5 change the solution; 0, 6, 7 and 8 leave it valid, so that
    // classes and equivalences turn up among the broken ones.
    const uint64_t kind = rng() % 9;
    // A task of size 1 or less has no diagonals, and a remainder by zero is undefined, hence the
    // test for empty here and in the lines below.
    const size_t at = t.empty() ? 0 : rng() % t.size();
    // Vertices run from 1 to n + 2. If u is the last of them, the new end is n + 3, which is no
    // vertex, so the solution is broken in that case as well.
    if (!t.empty() && kind == 1) t[at].v = t[at].u + 1;                              // a side
    // With a single diagonal (n = 2) the neighbour is the diagonal itself: (0 + 1) % 1 is 0, and
    // the solution stays valid.
    if (!t.empty() && kind == 2) t[at] = t[(at + 1) % t.size()];                     // a repeat
    // Gives n + 3, n + 4 or n + 5, all past the last vertex n + 2.
    if (!t.empty() && kind == 3) t[at].u = n + 3 + static_cast<int32_t>(rng() % 3);  // no vertex
    if (!t.empty() && kind == 4) t[at] = {t[at].u + 1, t[at].v + 1};  // moved: may cross
    // The copy is taken from what is already in the file, so it may repeat a broken solution as
    // well as a valid one.
    if (kind == 5 && !file.empty()) t = file[rng() % file.size()];    // a copy
    file.push_back(t);
  }
  // The announced count is one too low, right or one too high. Too low leaves numbers after the
  // last solution read, and with a single solution it announces 0; too high makes the file end
  // before the count is reached.
  std::string text = std::to_string(solutions + static_cast<int>(rng() % 3) - 1) + "\n";
  for (const tools::Triangulation& t : file) text += tools::SolutionLine(t);
  // One file in six is cut, one in six gets a letter, and the other four stay as they are. Both
  // positions are drawn from 0 to the size inclusive, so a cut can leave an empty file or the
  // whole one, and the letter can land before the count or after the last number.
  switch (rng() % 6) {
    case 0:
      text.resize(rng() % (text.size() + 1));
      break;
    case 1:
      text.insert(rng() % (text.size() + 1), "x");
      break;
    default:
      break;
  }
  return text;
}

// Keeps what the scan reports.
class Recorder final : public ScanListener {
 public:
  // Owns its diagonals. The scan hands over a span, which only views memory that belongs to
  // someone else, so the listener copies the values before the call returns.
  struct Found {
    Failure failure;
    int64_t last;
    std::vector<diag> d;
  };
  void Problem(const Failure& failure, int64_t last, std::span<const diag> d) override {
    problems.push_back({failure, last, {d.begin(), d.end()}});
  }
  void Accepted(int64_t k, std::span<const diag> d) override {
    accepted.emplace_back(k, std::vector<diag>(d.begin(), d.end()));
  }
  std::vector<Found> problems;
  // Solution numbers with their diagonals, in the order the scan accepts them. The numbers have
  // gaps where a solution was rejected, so an entry is looked up by its number and not by its
  // index.
  std::vector<std::pair<int64_t, std::vector<diag>>> accepted;
};

TEST(ExplainTest, TheVerdictIsTheCheckersAndItsReasonComesFirst) {
  // A fixed seed: a failure comes back on the next run, and the file that caused it is printed
  // with the message.
  std::mt19937_64 rng(11);
  for (int round = 0; round < 300; ++round) {
    // Sizes 2 to 9, so each solution has at least one diagonal that can be broken, and the classes
    // are few enough for equivalences to occur by chance.
    const int32_t n = 2 + static_cast<int32_t>(rng() % 8);
    const std::string name = TaskName(n);
    const std::string contents = RandomAnswerFile(n, rng);
    TempDir dir;
    const Outcome run = Explain({dir.Write(name, contents)});
    const std::string checker = RunOnBytes(name, contents);
    ASSERT_EQ(VerdictIn(run.out), checker) << contents;
    // Keeps its newline, so that it can be joined to the count below and compared with the
    // checker's two lines.
    const std::string first_line = run.out.substr(0, run.out.find('\n') + 1);
    // A pass shows in the second line only. The first line is the announced count, which may
    // itself be 0, so "0" alone does not tell a failure.
    if (checker.ends_with("\nOK\n")) {
      EXPECT_EQ(first_line, "No problems\n") << contents;
      EXPECT_EQ(run.status, 0) << contents;
    } else {
      // The checker stops at its first reason, and that reason must be the first problem listed.
      // This also needs the first problem to stand on a line of its own even when a run of like
      // ones follows: "In solutions 2 to 7 ..." would not match the checker's wording.
      EXPECT_EQ("0\n" + first_line, checker) << contents;
      EXPECT_EQ(run.status, 1) << contents;
    }
    // What a file read only once gets: the verdict the scan implies.
    MemorySource bytes(contents);
    // The scan needs a listener, but only the summary it returns is of use here.
    Recorder ignored;
    const CheckerVerdict of_scan = VerdictOfScan(ScanAnswer(n, bytes, ignored), name);
    // The two lines are held without their newlines, which are added to match the checker's
    // output.
    EXPECT_EQ(of_scan.lines.first + "\n" + of_scan.lines.second + "\n", checker) << contents;
  }
}

TEST(ExplainTest, EachProblemIsWhatTheCheckerSaysOfItAlone) {
  // An invalid solution alone in a file gets the same reason line from the
  // checker; an equivalence is the checker's for the pair alone; and the
  // accepted solutions together pass, as many as the classes counted.
  std::mt19937_64 rng(12);
  for (int round = 0; round < 300; ++round) {
    const int32_t n = 2 + static_cast<int32_t>(rng() % 8);
    const std::string name = TaskName(n);
    const std::string contents = RandomAnswerFile(n, rng);
    MemorySource bytes(contents);
    // Collects both sides of the scan: the problems, to be replayed one by one, and the accepted
    // solutions, to be replayed together.
    Recorder recorder;
    const ScanSummary summary = ScanAnswer(n, bytes, recorder);

    auto line = [](const std::vector<diag>& d) { return tools::SolutionLine(d); };
    for (const Recorder::Found& p : recorder.problems) {
      // The scan does not fold runs: last is the solution itself. Joining like neighbours into one
      // line is left to a later step.
      EXPECT_EQ(p.last, p.failure.solution) << "the scan gives one problem at a time";
      // A copy to renumber. In its own file the solution is number 1, so the expected reason line
      // has to say 1 whatever its number was in the random file.
      Failure alone = p.failure;
      switch (p.failure.check) {
        case Failure::Check::kEquivalent: {
          // An equivalence names the first solution of the class, which must have been accepted
          // earlier. If solution 7 is equivalent to 3, then 3 is looked up here and the pair is
          // written to a new file as solutions 1 and 2.
          auto earlier = std::find_if(recorder.accepted.begin(), recorder.accepted.end(),
                                      [&](const auto& a) { return a.first == p.failure.first; });
          // Stops the test rather than going on, since the iterator is dereferenced next.
          ASSERT_NE(earlier, recorder.accepted.end()) << contents;
          EXPECT_EQ(RunOnBytes(name, "2\n" + line(earlier->second) + line(p.d)),
                    "0\nSolutions 1 and 2 are equivalent\n")
              << contents;
          break;
        }
        // This one cannot be replayed alone. The recorded diagonals include values left over from
        // the solution before, and written out in full they would be readable. So only the
        // solution number is compared, with the one in the summary.
        case Failure::Check::kUnread:
          EXPECT_EQ(summary.unread->solution, p.failure.solution) << contents;
          break;
        default:
          alone.solution = 1;
          EXPECT_EQ(RunOnBytes(name, "1\n" + line(p.d)), "0\n" + ReasonLine(alone) + "\n")
              << contents;
      }
    }
    // A file of the accepted solutions only. No two of them are equivalent and none is invalid, so
    // the checker must pass it and give back the same count, which is also the number of classes.
    std::string all = std::to_string(recorder.accepted.size()) + "\n";
    for (const auto& [k, d] : recorder.accepted) all += line(d);
    EXPECT_EQ(static_cast<int64_t>(recorder.accepted.size()), summary.classes) << contents;
    EXPECT_EQ(RunOnBytes(name, all), std::to_string(recorder.accepted.size()) + "\nOK\n")
        << contents;
    // Every solution judged is counted once.
    EXPECT_EQ(summary.read, summary.invalid + summary.equivalent + summary.classes) << contents;
  }
}

// The summary's line for `label`, or "" when it has none.
std::string SummaryItem(const std::string& report, const std::string& label) {
  // The newline and the two blanks tie the label to the start of an item, so "invalid" cannot
  // match inside some other line.
  const size_t at = report.find("\n  " + label + ": ");
  if (at == std::string::npos) return "";
  // Skips the newline and two blanks before the label, and the colon and blank after it: 3 + 2 =
  // 5. For "invalid" the value starts 12 characters after at.
  const size_t start = at + label.size() + 5;
  return report.substr(start, report.find('\n', start) - start);
}

// The rules of folding: the first problem of the report stands alone, three or more like
// neighbours after it become one line, and a run of two (8 and 9) stays as two lines.
TEST(ExplainTest, RunsOfLikeProblemsTakeOneLineEach) {
  const std::string valid = "1 3 1 4 1 5\n";
  // The count must match the lines added below: 1 + 6 + 2 + 3 + 3 + 3 + 1 = 19.
  std::string runs = "19\n" + valid;                    // 1
  for (int i = 0; i < 6; ++i) runs += "1 2 1 4 1 5\n";  // 2-7: a side
  runs += valid + valid;                                // 8, 9: a run of two
  for (int i = 0; i < 3; ++i) runs += "1 3 2 4 1 5\n";  // 10-12: a crossing
  for (int i = 0; i < 3; ++i) runs += "1 3 1 3 1 4\n";  // 13-15: 2 triangles
  for (int i = 0; i < 3; ++i) runs += "2 4 2 5 2 6\n";  // 16-18: equivalent
  // Five numbers instead of six. The third diagonal gets its first end, 2, from the file and keeps
  // 6 from solution 18, so solution 19 equals 18 and joins the run of equivalents before it is
  // also reported as unreadable.
  runs += "2 4 2 5 2";  // 19: cut off; its leftover 6 makes it equivalent too
  TempDir dir;
  const std::string file = dir.Write("Q04.txt", runs);
  const Outcome run = Explain({file});
  EXPECT_TRUE(
      run.out.starts_with("In solution 2 diagonal 1 is incorrect: 1-2\n"
                          "In solutions 3 to 7 diagonal 1 is incorrect: 1-2\n"
                          "Solutions 1 and 8 are equivalent\n"
                          "Solutions 1 and 9 are equivalent\n"
                          "In solutions 10 to 12 diagonals 1 and 2 are crossing\n"
                          "In solutions 13 to 15  2 triangles are obtained\n"
                          "Solutions 16 to 19 are equivalent to solution 1\n"
                          "In solution 19 diagonal 3 cannot be read\n"
                          "\n"
                          "Verdict of checker:\n"
                          "0\n"
                          "In solution 2 diagonal 1 is incorrect: 1-2\n"))
      << run.out;
  EXPECT_EQ(SummaryItem(run.out, "solutions read"), "19");
  // 6 with a side, 3 crossing, 3 with 2 triangles, and solution 19, which cannot be read in full.
  EXPECT_EQ(SummaryItem(run.out, "invalid"), "13");
  // Solutions 8, 9, 16, 17 and 18. Solution 19 is in the folded line too but is counted as
  // invalid, so 13 + 5 + 1 gives the 19 read.
  EXPECT_EQ(SummaryItem(run.out, "equivalent to an earlier one"), "5");
  EXPECT_EQ(SummaryItem(run.out, "distinct classes"),
            "1 (the score once the problems are removed)");

  // --all: every problem on its own line, as the checker words it.
  const Outcome all = Explain({file, "--all"});
  // Built line by line in the order of the solutions. The verdict's heading ends it, so that an
  // extra line after the last problem would be noticed.
  std::string expected;
  for (int k = 2; k <= 7; ++k) {
    expected += "In solution " + std::to_string(k) + " diagonal 1 is incorrect: 1-2\n";
  }
  expected += "Solutions 1 and 8 are equivalent\nSolutions 1 and 9 are equivalent\n";
  for (int k = 10; k <= 12; ++k) {
    expected += "In solution " + std::to_string(k) + " diagonals 1 and 2 are crossing\n";
  }
  for (int k = 13; k <= 15; ++k) {
    expected += "In solution " + std::to_string(k) + "  2 triangles are obtained\n";
  }
  for (int k = 16; k <= 19; ++k) {
    expected += "Solutions 1 and " + std::to_string(k) + " are equivalent\n";
  }
  expected += "In solution 19 diagonal 3 cannot be read\n\nVerdict of checker:\n";
  EXPECT_TRUE(all.out.starts_with(expected)) << all.out;
}

TEST(ExplainTest, SolutionsThatHoldNoNumbersCostNothingHoweverMany) {
  // n <= 1: a solution is no numbers at all, so every one after the first
  // is judged as the first; the count alone may announce 2^31 - 1 of them.
  struct Case {
    std::string name;
    std::string contents;
    std::string lines;
    std::string read;
    std::string equivalent;
  };
  // Every solution after the first is equivalent to it, so the equivalent ones are one fewer than
  // those read. In "4 7 8" the 7 and 8 belong to no solution: solution 2 stands alone as the first
  // problem, and 3 and 4 are a run of two, which is not folded.
  const Case cases[] = {
      {"Q01.txt", "2147483647\n",
       "Solutions 1 and 2 are equivalent\n"
       "Solutions 3 to 2147483647 are equivalent to solution 1\n",
       "2147483647", "2147483646"},
      {"Q00.txt", "2147483647",
       "Solutions 1 and 2 are equivalent\n"
       "Solutions 3 to 2147483647 are equivalent to solution 1\n",
       "2147483647", "2147483646"},
      {"Q01.txt", "4 7 8",
       "Solutions 1 and 2 are equivalent\n"
       "Solutions 1 and 3 are equivalent\n"
       "Solutions 1 and 4 are equivalent\n",
       "4", "3"},
      {"Q01.txt", "2", "Solutions 1 and 2 are equivalent\n", "2", "1"},
      {"Q00.txt", "1", "No problems\n", "1", "0"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string file = dir.Write(c.name, c.contents);
    // The page is asked for as well, so it too has to cope with 2147483646 problems without taking
    // a step for each.
    const Outcome run = Explain({file, "--html", dir.path() + "/r.html"});
    EXPECT_TRUE(run.out.starts_with(c.lines + "\nVerdict of checker:\n")) << run.out;
    EXPECT_EQ(VerdictIn(run.out), RunOnBytes(c.name, c.contents)) << c.contents;
    EXPECT_EQ(SummaryItem(run.out, "solutions read"), c.read) << c.contents;
    EXPECT_EQ(SummaryItem(run.out, "equivalent to an earlier one"), c.equivalent) << c.contents;
    EXPECT_EQ(SummaryItem(run.out, "invalid"), "0") << c.contents;
    const std::string page = FileText(dir.path() + "/r.html");
    EXPECT_TRUE(page.ends_with("</html>\n"));
    EXPECT_NE(page.find("Problems: " + c.equivalent), std::string::npos) << c.contents;
  }
}

// The text and the page share one limit on the problems they list, and --all lifts it for the
// text. The totals must still count what is not listed.
TEST(ExplainTest, TheTextReportStopsWhereThePageDoes) {
  // Problems that differ from each neighbour: no runs, so one line each;
  // past the lines, many problems left out, or one.
  struct Case {
    int64_t left_out;
    std::string text;  // the line that says so
    std::string html;
  };
  const Case cases[] = {
      {123, "and 123 more problems, not listed (--all lists every one)",
       "123 more problems are not listed here; polygon-explain --all lists every one."},
      {1, "and 1 more problem, not listed (--all lists every one)",
       "1 more problem is not listed here; polygon-explain --all lists every one."},
  };
  for (const Case& c : cases) {
    // Past the limit by 123 and by 1, the second for the singular wording.
    const int64_t problems = kTextProblemLines + c.left_out;
    std::string contents = std::to_string(problems) + "\n";
    // Odd solutions have a side, even ones a crossing. No two neighbours are alike, so nothing is
    // folded and solution k is problem k.
    for (int64_t k = 1; k <= problems; ++k) contents += k % 2 ? "1 2 1 4 1 5\n" : "1 3 2 4 1 5\n";
    TempDir dir;
    const std::string file = dir.Write("Q04.txt", contents);
    const Outcome run = Explain({file, "--html", dir.path() + "/r.html"});
    // The problem lines but the first, and the verdict's.
    EXPECT_EQ(Count(run.out, "\nIn solution "), static_cast<size_t>(kTextProblemLines));
    // The last problem listed is that of solution 10100, an even one and therefore a crossing.
    // This ties the expected text to the limit's present value: if kTextProblemLines changes, this
    // number must change with it, and an odd limit would end on a side instead.
    EXPECT_NE(run.out.find("\nIn solution 10100 diagonals 1 and 2 are crossing\n" + c.text +
                           "\n\nVerdict of checker:\n"),
              std::string::npos)
        << c.text;
    // Problems that are not listed still count as invalid.
    EXPECT_EQ(SummaryItem(run.out, "invalid"), std::to_string(problems));
    const std::string page = FileText(dir.path() + "/r.html");
    EXPECT_NE(page.find("<p class=\"note\">" + c.html + "</p>"), std::string::npos) << c.html;

    const Outcome all = Explain({file, "--all"});
    // No leading newline in the pattern, so the very first line counts too. The one extra is the
    // checker's reason, repeated in the verdict.
    EXPECT_EQ(Count(all.out, "In solution "), static_cast<size_t>(problems) + 1);
    EXPECT_EQ(all.out.find("more problem"), std::string::npos);
  }
}

TEST(ExplainTest, StopsWhenNobodyReads) {
  TempDir dir;
  // 2^31 - 2 lines on request: only a run that stops can end.
  const std::string endless = dir.Write("Q01.txt", "2147483647\n");
  const std::vector<std::string> args = {endless, "--all"};
  // Both ways an output can fail: the reader has closed it, or the device is full. The run must
  // end early and with the same status in both; only the message differs.
  for (bool reader_gone : {true, false}) {
    MemorySink out(5000, reader_gone);
    StringSink err;
    EXPECT_EQ(RunExplain(args, out, err), 2);
    EXPECT_TRUE(
        out.text().starts_with("Solutions 1 and 2 are equivalent\n"
                               "Solutions 1 and 3 are equivalent\n"));
    // A bound far below what two thousand million lines would need, so it fails if writing goes on
    // after the output has refused.
    EXPECT_LT(out.writes(), 1000);
    // A reader that went away needs no telling; a failing output does.
    EXPECT_EQ(err.text(), reader_gone ? ""
                                      : "polygon-explain: cannot write the text report: No space "
                                        "left on device\n");
  }

  // With --html, the page is still written, and the status is the file's.
  // Stopping the text must not stop the scan: the page counts every problem.
  std::string contents = "3000\n";
  // Alternating problems again, so that none are folded and the text report is long enough to be
  // stopped.
  for (int k = 1; k <= 3000; ++k) contents += k % 2 ? "1 2 1 4 1 5\n" : "1 3 2 4 1 5\n";
  const std::string file = dir.Write("Q04.txt", contents);
  const std::vector<std::string> with_page = {file, "--html", dir.path() + "/r.html"};
  MemorySink out(100);
  StringSink err;
  // 1, not 2: the page was delivered, so the lost text report is no failure, and the status tells
  // of the problems in the file.
  EXPECT_EQ(RunExplain(with_page, out, err), 1);
  EXPECT_EQ(err.text(), "");
  const std::string page = FileText(dir.path() + "/r.html");
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_NE(page.find("Problems: 3000</h2>"), std::string::npos);
}

TEST(ExplainTest, StopsReadingAPipeWhenNobodyReads) {
  // A FIFO whose writer would go on for 64 MB of problems: once the text
  // report cannot be written, the scan stops and the FIFO is closed, and
  // the writer's next write fails.
  std::signal(SIGPIPE, SIG_IGN);
  TempDir dir;
  // Named like an answer file, so that the task size 4 is taken from the name as usual.
  const std::string fifo = dir.path() + "/Q04.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Shared with the writer thread without a lock. That is sound because the test reads it only
  // after join.
  size_t written = 0;
  // A thread of its own is needed: opening a FIFO for writing blocks until someone opens it for
  // reading, and the reader is the call to RunExplain below.
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::string block = "2147483647\n";
    while (block.size() < 65536) block += "1 2 1 4 1 5\n1 3 2 4 1 5\n";
    // An upper limit, so that the test ends and fails on the check of written, instead of hanging,
    // if the scan never stops.
    while (written < (64u << 20)) {
      // Once the reader has closed the FIFO, the write fails with -1 and the loop ends. With
      // SIGPIPE at its default the signal would kill the whole test program here.
      const ssize_t put = ::write(fd, block.data(), block.size());
      if (put <= 0) break;
      written += static_cast<size_t>(put);
      // The first pass removes the line with the count. Later passes remove one solution line,
      // which does no harm: the block still starts at the beginning of a line and is filled up
      // again with whole lines.
      block.erase(0, block.find('\n') + 1);  // the count only once
      while (block.size() < 65536) block += "1 2 1 4 1 5\n1 3 2 4 1 5\n";
    }
    ::close(fd);
  });
  MemorySink out(5000);
  StringSink err;
  const std::vector<std::string> args = {fifo};
  EXPECT_EQ(RunExplain(args, out, err), 2);
  // Must come before written is read. The writer can finish because the scan has closed its end by
  // now.
  writer.join();
  // Well under the 64 MB on offer, with room for what was read before the output failed and for
  // what the pipe itself holds.
  EXPECT_LT(written, 8u << 20);
  EXPECT_TRUE(out.text().starts_with("In solution 1 diagonal 1 is incorrect: 1-2\n"));
}

TEST(ExplainTest, TaskSizeFromTheOption) {
  TempDir dir;
  // The fans from vertex 1 and from vertex 2: turning the hexagon by one vertex takes one to the
  // other, so they are equivalent for n = 4.
  const std::string contents = "2\n1 3 1 4 1 5\n2 4 2 5 2 6\n";
  const std::string verdict = "0\nSolutions 1 and 2 are equivalent\n";
  // A name that gives no size, one that gives another size, the option
  // before the name and with '='.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{dir.Write("Q 0.txt", contents), "--n", "4"},
        std::vector<std::string>{dir.Write("Q05.txt", contents), "--n", "4"},
        std::vector<std::string>{"--n=4", dir.Write("Q04.dat", contents)}}) {
    const Outcome run = Explain(args);
    EXPECT_EQ(VerdictIn(run.out), verdict) << args[0];
    EXPECT_TRUE(run.out.starts_with("Solutions 1 and 2 are equivalent\n")) << args[0];
    EXPECT_NE(run.out.find("Summary (n = 4, a polygon of 6 vertices):"), std::string::npos);
    EXPECT_EQ(run.status, 1);
  }
  // Reuses the files the loop has just written to dir. The note has to be the last line of the
  // report, since the verdict shown is for a size the checker would not use for this name.
  EXPECT_TRUE(Explain({dir.path() + "/Q 0.txt", "--n", "4"})
                  .out.ends_with("  note: the name gives no task size, so checker refuses the "
                                 "file; the verdict above is checker's for n = 4\n"));
  EXPECT_TRUE(Explain({dir.path() + "/Q05.txt", "--n", "4"})
                  .out.ends_with("  note: checker takes n = 5 from the name; the verdict above "
                                 "is checker's for n = 4\n"));
  // The same size as the name's needs no note.
  EXPECT_TRUE(Explain({dir.path() + "/Q04.dat", "--n", "4"})
                  .out.ends_with("  best possible: 2 classes (the file lacks 1)\n"));
}

// Follows messages about the command line itself, including a name that gives no size. Failures to
// open, read or write a file come without it. The tests of the built program use it as well.
const std::string kUsage =
    "Usage: polygon-explain ANSWER-FILE [--n N] [--html REPORT.html] [--all]\n"
    "Try 'polygon-explain --help' for more.\n";

TEST(ExplainTest, BadArguments) {
  TempDir dir;
  const std::string file = dir.Write("Q04.txt", "1\n1 3 1 4 1 5\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The edges of what is accepted: 870 is one past the largest size; -1 is taken as the value of
  // --n and not as an option; 4x is refused whole and not read as 4; and "--html=" has a value,
  // though an empty one, so its message differs from that of a bare "--html".
  const Case cases[] = {
      {{}, "polygon-explain: no answer file\n" + kUsage},
      {{file, file},
       "polygon-explain: more than one answer file: " + file + ", " + file + "\n" + kUsage},
      {{file, "--x"}, "polygon-explain: unknown option --x\n" + kUsage},
      {{file, "-n", "4"}, "polygon-explain: unknown option -n\n" + kUsage},
      {{file, "--n"}, "polygon-explain: --n needs a value\n" + kUsage},
      {{file, "--n", "870"},
       "polygon-explain: --n takes a task size from 0 to 869, not 870\n" + kUsage},
      {{file, "--n", "-1"},
       "polygon-explain: --n takes a task size from 0 to 869, not -1\n" + kUsage},
      {{file, "--n=4x"}, "polygon-explain: --n takes a task size from 0 to 869, not 4x\n" + kUsage},
      {{file, "--n", "4", "--n", "4"}, "polygon-explain: --n is given twice\n" + kUsage},
      {{file, "--html"}, "polygon-explain: --html needs a value\n" + kUsage},
      {{file, "--html="}, "polygon-explain: --html needs a file name\n" + kUsage},
      {{file, "--all=yes"}, "polygon-explain: --all takes no value\n" + kUsage},
      {{dir.Write("Q 0.txt", "")},
       "polygon-explain: Cannot take the task size from the name " + dir.path() +
           "/Q 0.txt (give it with --n N)\n" + kUsage},
  };
  for (const Case& c : cases) {
    const Outcome run = Explain(c.args);
    // Nothing may reach the standard output, so a script that reads the report never takes a
    // message for it.
    EXPECT_EQ(run.out, "") << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 2) << c.err;
  }
  // "--" ends the options: a name may begin with a dash.
  dir.Write("-Q04.txt", "0\n");
  EXPECT_EQ(Explain({"--", dir.path() + "/-Q04.txt"}).status, 0);
}

TEST(ExplainTest, HelpAndVersion) {
  // Help wins over everything else on the line: a file name after it is not opened, and options
  // before it do not matter.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h", "Q04.txt"}, {"--n", "4", "--help"}}) {
    const Outcome help = Explain(args);
    EXPECT_EQ(help.out, HelpText()) << args[0];
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, 0);
  }
  // The form help2man reads: the usage line, a blank line, a description,
  // then headings ending in a colon with indented entries.
  const std::string help = HelpText();
  EXPECT_TRUE(help.starts_with(std::string(kUsageLine) + "\n\n"));
  // Found once and used as the starting point below, so each entry has to come after this heading.
  // A missing heading stops the test, as the searches after it would mean nothing.
  const size_t options = help.find("\nOptions:\n");
  ASSERT_NE(options, std::string::npos);
  for (const char* entry : {"\n  --n N ", "\n  --html REPORT.html ", "\n  --all ",
                            "\n  -h, --help ", "\n  --version "}) {
    EXPECT_NE(help.find(entry, options), std::string::npos) << entry;
  }
  EXPECT_NE(help.find("\n\nExit status:\n  0 ", options), std::string::npos);

  const Outcome version = Explain({"--version"});
  // Only the major number is fixed, so a new minor release does not break the test.
  EXPECT_TRUE(version.out.starts_with("polygon-explain 1.")) << version.out;
  EXPECT_EQ(version.status, 0);
  // Help whose reader went away is not a success.
  MemorySink closed(10);
  StringSink err;
  const std::vector<std::string> args = {"--help"};
  EXPECT_EQ(RunExplain(args, closed, err), 2);
}

TEST(ExplainTest, FilesThatCannotBeOpenedOrRead) {
  TempDir dir;
  const Outcome missing = Explain({dir.path() + "/Q04.txt"});
  EXPECT_EQ(missing.err, "polygon-explain: Cannot open " + dir.path() + "/Q04.txt\n");
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.status, 2);

  // Writing a file below that name makes Q05.txt a directory.
  dir.Write("Q05.txt/inside", "");
  // The same message and status as for a missing file: a directory must not be taken for an empty
  // answer file, which would pass.
  const Outcome directory = Explain({dir.path() + "/Q05.txt"});
  EXPECT_EQ(directory.err, "polygon-explain: Cannot open " + dir.path() + "/Q05.txt\n");
  EXPECT_EQ(directory.status, 2);

  // Reading a process's memory at offset 0 fails with an I/O error: the
  // checker's verdict, and the same line ends the problems.
  const std::string name = dir.path() + "/Q06.txt";
  // The link opens without trouble, so the failure comes at the first read and not at the opening.
  // The name still gives a task size, 6.
  ASSERT_EQ(::symlink("/proc/self/mem", name.c_str()), 0);
  const Outcome unreadable = Explain({name});
  // The line appears twice, as the only problem and as the reason in the verdict. The report is
  // still printed in full, unlike for a file that cannot be opened.
  EXPECT_TRUE(unreadable.out.starts_with("Cannot read " + name + "\n\nVerdict of checker:\n0\n" +
                                         "Cannot read " + name + "\n"))
      << unreadable.out;
  EXPECT_NE(unreadable.out.find("note: the file could not be read (an input error) before its "
                                "count\n"),
            std::string::npos);
  // 2, although a problem is listed: the file was not judged, so this is not the 1 of a bad
  // answer.
  EXPECT_EQ(unreadable.status, 2);
}

TEST(ExplainTest, TheReportIsCheckedBeforeAnythingIsWritten) {
  TempDir dir;
  const std::string contents = "1\n1 3 1 4 1 5\n";
  const std::string file = dir.Write("Q04.txt", contents);
  ASSERT_EQ(::symlink(file.c_str(), (dir.path() + "/report.html").c_str()), 0);
  // Three names for one file: the same path, a path with a "." in it, and a symbolic link.
  // Comparing the names as text would catch only the first.
  for (const std::string& report : {file, dir.path() + "/./Q04.txt", dir.path() + "/report.html"}) {
    const Outcome run = Explain({file, "--html", report});
    EXPECT_EQ(run.err,
              "polygon-explain: the report " + report + " would overwrite the answer file\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2);
    // The refusal has to come before the report is opened for writing, because opening would
    // already have emptied the answer file.
    EXPECT_EQ(FileText(file), contents);
  }

  // A report that cannot be written: the message, and no text report.
  const Outcome run = Explain({file, "--html", dir.path() + "/no such dir/r.html"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "polygon-explain: cannot write the report " + dir.path() + "/no such dir/r.html\n");
  EXPECT_EQ(run.status, 2);
}

TEST(ExplainTest, BestCountIsTheClassEnumerators) {
  for (int32_t n = 0; n <= 21; ++n) {
    // Counts the classes by generating them, independently of BestClassCount. The work grows
    // quickly with n, so the comparison stops at 21.
    tools::ClassEnumerator classes(n, {});
    ASSERT_TRUE(classes.Run());
    EXPECT_EQ(BestClassCount(n), classes.count()) << n;
  }
  // The largest size with a known count is checked against a fixed number. One step past either
  // end there is no answer, rather than a wrong or overflowed one.
  EXPECT_EQ(BestClassCount(kBestCountLimit), 3020878u);
  EXPECT_EQ(BestClassCount(kBestCountLimit + 1), std::nullopt);
  EXPECT_EQ(BestClassCount(-1), std::nullopt);
}

TEST(SolutionStoreTest, GivesBackEveryTriangulation) {
  // Every triangulation of small polygons, kept under consecutive numbers,
  // and random ones of the largest, with the diagonals in any order and
  // either way round.
  auto as_set = [](std::vector<diag> d) {
    // Puts the smaller end first and then sorts, so two solutions with the same diagonals give the
    // same text whatever their order or direction. The argument is a copy, so the caller's
    // solution keeps its own order.
    for (diag& e : d) {
      if (e.u > e.v) std::swap(e.u, e.v);
    }
    std::sort(d.begin(), d.end(),
              [](diag x, diag y) { return x.u != y.u ? x.u < y.u : x.v < y.v; });
    return tools::SolutionLine(d);
  };
  for (int32_t n : {0, 1, 2, 3, 6, 9}) {
    SolutionStore store(n);
    std::vector<tools::Triangulation> all;
    tools::ForEachTriangulation(n, [&](const tools::Triangulation& t) {
      // The triangulation with index i gets the number 3i + 1, that is 1, 4, 7 and so on.
      // all.size() is that index only because the push comes after the call.
      store.Add(static_cast<int64_t>(all.size()) * 3 + 1, t);
      all.push_back(t);
    });
    ASSERT_EQ(store.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
      const std::optional<std::vector<diag>> back = store.Find(static_cast<int64_t>(i) * 3 + 1);
      // Stops here on a miss, as the value is dereferenced on the next line.
      ASSERT_TRUE(back) << n << " " << i;
      EXPECT_EQ(as_set(*back), as_set(all[i])) << n;
      // A number in the gap between two stored ones must give nothing, not the nearest solution.
      EXPECT_FALSE(store.Find(static_cast<int64_t>(i) * 3 + 2));
    }
  }
  std::mt19937_64 rng(3);
  // The largest polygon has the longest record, so it shows both a mistake in the packing and a
  // waste of memory.
  SolutionStore store(kMaxTaskSize);
  std::vector<tools::Triangulation> kept;
  for (int k = 1; k <= 20; ++k) {
    tools::Triangulation t = tools::RandomTriangulation(kMaxTaskSize, rng);
    std::shuffle(t.begin(), t.end(), rng);
    for (diag& e : t) {
      if (rng() % 2) std::swap(e.u, e.v);
    }
    store.Add(k, t);
    kept.push_back(t);
  }
  for (size_t k = 1; k <= 20; ++k) {
    EXPECT_EQ(as_set(*store.Find(static_cast<int64_t>(k))), as_set(kept[k - 1])) << k;
  }
  // 2n + 1 bits a solution, and its number; vectors take up to twice that.
  EXPECT_LE(store.bytes(), 2 * 20 * (8 + (2 * kMaxTaskSize + 1) / 8 + 1));
  // Clearing must drop the numbers along with the solutions: number 1 was found a moment ago.
  store.Clear();
  EXPECT_FALSE(store.Find(1));
}

TEST(ProblemRunsTest, LinesOfRuns) {
  struct Case {
    Failure failure;
    int64_t last;
    std::string line;
  };
  // When last is the solution itself the line is in the singular, and a larger last gives "In
  // solutions 4 to 7". An equivalence turns round in the plural and names the shared earlier
  // solution at the end: Equivalent(1, 3) up to 9 would read "Solutions 3 to 9 are equivalent to
  // solution 1".
  const Case cases[] = {
      {IncorrectDiagonal(4, 2, {1, 2}), 4, "In solution 4 diagonal 2 is incorrect: 1-2"},
      {IncorrectDiagonal(4, 2, {-1, 0}), 7, "In solutions 4 to 7 diagonal 2 is incorrect: -1-0"},
      {Crossing(5, 1, 3), 9, "In solutions 5 to 9 diagonals 1 and 3 are crossing"},
      {TriangleCount(2, 3), 8, "In solutions 2 to 8  3 triangles are obtained"},
      {Equivalent(1, 3), 2147483647, "Solutions 3 to 2147483647 are equivalent to solution 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProblemLine(c.failure, c.last), c.line);
  // The solution number is the one thing that may differ. Diagonal positions, the ends of the
  // diagonal, the triangle count and the earlier solution must all agree, because a folded line
  // states them once for the whole run.
  EXPECT_TRUE(SameProblem(Crossing(5, 1, 3), Crossing(6, 1, 3)));
  EXPECT_FALSE(SameProblem(Crossing(5, 1, 3), Crossing(6, 1, 4)));
  EXPECT_FALSE(SameProblem(IncorrectDiagonal(5, 1, {1, 2}), IncorrectDiagonal(6, 1, {2, 3})));
  EXPECT_FALSE(SameProblem(Equivalent(1, 5), Equivalent(2, 6)));
  EXPECT_FALSE(SameProblem(TriangleCount(1, 2), TriangleCount(2, 3)));
}

// Runs of the built programs.

TEST(ExplainProgramTest, VerdictAndStatusAgreeWithTheChecker) {
  struct Case {
    std::string name;
    std::string contents;
    int status;
  };
  // The third case is one diagonal short: n = 5 takes four and the file holds three, so the file
  // ends inside solution 1. In the last case the name has a letter in it and still gives a size,
  // as a refused name would end with status 2.
  const Case cases[] = {
      {"Q04.txt", "2\n1 3 1 4 1 5\n1 3 3 5 5 1\n", 0},
      {"Q04.txt", "3\n1 3 1 4 1 5\n2 4 2 5 2 6\n1 3 2 4 1 5\n", 1},
      {"Q05.txt", "1\n1 3 1 4 1 5\n", 1},
      {"QK8.txt", "1\n", 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write(c.name, c.contents);
    // Both programs run inside the directory and get the bare name, so they take the task size
    // from the same text.
    const ProcessResult checker = RunProgram(CHECKER_BINARY, {c.name}, dir.path());
    const ProcessResult explain = RunProgram(EXPLAIN_BINARY, {c.name}, dir.path());
    // The checker's whole output is its two lines, so the verdict in the report must equal it
    // exactly.
    EXPECT_EQ(VerdictIn(explain.out), checker.out) << c.contents;
    EXPECT_EQ(explain.err, "") << c.contents;
    EXPECT_EQ(explain.exit_status, c.status) << c.contents;
  }
}

TEST(ExplainProgramTest, MessagesHelpAndVersion) {
  TempDir dir;
  const ProcessResult none = RunProgram(EXPLAIN_BINARY, {}, dir.path());
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "polygon-explain: no answer file\n" + kUsage);
  EXPECT_EQ(none.exit_status, 2);
  const ProcessResult help = RunProgram(EXPLAIN_BINARY, {"--help"}, dir.path());
  EXPECT_EQ(help.out, HelpText());
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.exit_status, 0);
  const ProcessResult version = RunProgram(EXPLAIN_BINARY, {"--version"}, dir.path());
  EXPECT_TRUE(version.out.starts_with("polygon-explain 1.")) << version.out;
  EXPECT_EQ(version.exit_status, 0);
}

TEST(ExplainProgramTest, Help2manMakesAManPageOfTheHelp) {
  // help2man reads --help and --version; CI installs it, so there a missing
  // one is a failure, never a skip.
  if (::access("/usr/bin/help2man", X_OK) != 0) {
    const char* ci = std::getenv("CI");
    // A value that is set but empty counts as not being on CI. FAIL and GTEST_SKIP both return
    // from the test, so nothing below runs without the tool.
    if (ci != nullptr && *ci != '\0') FAIL() << "help2man is not installed";
    GTEST_SKIP() << "help2man is not installed (apt-get install help2man)";
  }
  TempDir dir;
  const ProcessResult man =
      RunProgram("/usr/bin/help2man", {"--no-info", EXPLAIN_BINARY}, dir.path());
  ASSERT_EQ(man.exit_status, 0) << man.err;
  // Each part begins with a newline and a roff macro or font change, so it shows that help2man
  // recognised the section or option and did not run it into plain text. The backslashes are
  // roff's own escapes.
  for (const char* part :
       {"\n.TH POLYGON-EXPLAIN \"1\"",
        "\n.SH NAME\npolygon-explain \\- manual page for polygon-explain 1.",
        "\n.SH SYNOPSIS\n.B polygon-explain\n", "\n.SH DESCRIPTION\nReports every problem",
        "\n.SH OPTIONS\n.TP\n\\fB\\-\\-n\\fR N\n", "\n\\fB\\-\\-html\\fR REPORT.html\n",
        "\n\\fB\\-\\-all\\fR\n", "\n.SS \"Exit status:\"\n.TP\n0\n", "\n.SH COPYRIGHT\n"}) {
    EXPECT_NE(man.out.find(part), std::string::npos) << part << "\n" << man.out;
  }
}

TEST(ExplainProgramTest, ReadsAPipeOnceAndAsItStreams) {
  // Standard input as the answer file: it can be read only once, the
  // verdict comes from the scan, and the pictures still get the earlier
  // solution of an equivalence.
  TempDir dir;
  const std::string contents = "3\n1 3 1 4 1 5\n1 3 3 5 5 1\n2 4 2 5 2 6\n";
  const std::string file = dir.Write("Q04.txt", contents);
  // After -c and the command, the shell takes the next arguments as $0 and $1: here the answer
  // file and the program. Passing them this way, in quotes, keeps paths with blanks in them whole.
  const ProcessResult piped = RunProgram(
      "/bin/sh", {"-c", "cat \"$0\" | \"$1\" /dev/stdin --n 4 --html r.html", file, EXPLAIN_BINARY},
      dir.path());
  const ProcessResult direct = RunProgram(EXPLAIN_BINARY, {"Q04.txt"}, dir.path());
  // The piped run must give the same report as a run on the file, plus a note. --n overrides the
  // size that /dev/stdin gives as a name, and the note says so.
  EXPECT_EQ(piped.out, direct.out +
                           "  note: checker takes n = 57 from the name; the verdict "
                           "above is checker's for n = 4\n");
  EXPECT_TRUE(piped.out.starts_with("Solutions 1 and 3 are equivalent\n")) << piped.out;
  EXPECT_EQ(piped.exit_status, 1) << piped.err;
  const std::string page = FileText(dir.path() + "/r.html");
  // The picture of solution 1 has to come from what was kept during the scan, because the pipe
  // cannot be read again for it.
  EXPECT_NE(page.find("solution 1<br><svg"), std::string::npos);
  EXPECT_EQ(page.find("could not be read again"), std::string::npos);

  // A pipe is never held in memory whole: 128 MB of blanks within 96 MB of
  // address space.
  if (!::checker::testing::kUnderSanitizer) {
    ProcessOptions small;
    // Less than the 134217728 bytes sent, so a program that gathered the whole input would run out
    // of memory.
    small.address_space = 96u << 20;
    const ProcessResult blanks =
        RunProgram("/bin/sh",
                   {"-c", "head -c 134217728 /dev/zero | tr '\\0' ' ' | \"$0\" /dev/stdin --n 7",
                    EXPLAIN_BINARY},
                   dir.path(), small);
    // Blanks hold no number, so the file counts as one without a count: no solutions, no problems.
    EXPECT_TRUE(blanks.out.starts_with("No problems\n\nVerdict of checker:\n0\nOK\n"))
        << blanks.out << blanks.err;
  }
}

TEST(ExplainProgramTest, StopsWhenItsReaderGoesAway) {
  TempDir dir;
  dir.Write("Q01.txt", "2147483647\n");
  // The braces make $? the status of the program and not that of head, and it goes to standard
  // error because the standard output is the pipe that head closes.
  const ProcessResult head = RunProgram(
      "/bin/sh",
      {"-c", "{ \"$0\" --all Q01.txt; echo \"status $?\" >&2; } | head -1", EXPLAIN_BINARY},
      dir.path());
  EXPECT_EQ(head.out, "Solutions 1 and 2 are equivalent\n");
  // An exit of the program's own. Death by SIGPIPE would show as 141 in the shell, that is 128 +
  // 13.
  EXPECT_EQ(head.err, "status 2\n");
}

TEST(ExplainProgramTest, AClosedOutputStillWritesTheReport) {
  TempDir dir;
  dir.Write("Q04.txt", "2\n1 3 1 4 1 5\n2 4 2 5 2 6\n");
  // The two solutions are equivalent, so 1 is the file's own status: the page was written, and the
  // closed output does not count.
  EXPECT_EQ(::checker::testing::RunWithClosedOutput(EXPLAIN_BINARY, {"Q04.txt", "--html", "r.html"},
                                                    dir.path()),
            1);
  EXPECT_TRUE(FileText(dir.path() + "/r.html").ends_with("</html>\n"));
  // Without a page the text was the only report, and it reached nobody, so the run has failed.
  EXPECT_EQ(::checker::testing::RunWithClosedOutput(EXPLAIN_BINARY, {"Q04.txt"}, dir.path()), 2);
}

}  // namespace
}  // namespace checker::explain
