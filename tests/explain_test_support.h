// What the tests of explain share: a text output in memory that can be made
// to fail, and in-process runs of the whole program.

#ifndef TESTS_EXPLAIN_TEST_SUPPORT_H_
#define TESTS_EXPLAIN_TEST_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checker/output_sink.h"
#include "checker/task_name.h"
#include "explain/explain.h"
#include "explain/file_sink.h"
#include "tools/triangulations.h"

namespace checker::explain::testing {

// Keeps what is written, up to `limit` bytes; a write past them fails, as a
// pipe whose reader went away does (or, with reader_gone false, a full
// disk).
class MemorySink final : public CheckedSink {
 public:
  explicit MemorySink(size_t limit = SIZE_MAX, bool reader_gone = true)
      : limit_(limit), reader_gone_(reader_gone) {}

  void Write(std::string_view text) override {
    if (failed_) return;
    ++writes_;
    if (text.size() > limit_ - text_.size()) {
      text_.append(text.substr(0, limit_ - text_.size()));
      failed_ = true;
      return;
    }
    text_.append(text);
  }
  void Flush() override {}
  bool failed() const override { return failed_; }
  bool reader_gone() const override { return reader_gone_; }
  std::string failure() const override { return failed_ ? "No space left on device" : ""; }

  const std::string& text() const { return text_; }
  int64_t writes() const { return writes_; }

 private:
  size_t limit_;
  bool reader_gone_;
  bool failed_ = false;
  std::string text_;
  int64_t writes_ = 0;
};

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

inline Outcome Explain(const std::vector<std::string>& args) {
  MemorySink out;
  StringSink err;
  const int status = RunExplain(args, out, err);
  return {out.text(), err.text(), status};
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline size_t Count(std::string_view text, std::string_view what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// An answer file that shows off the pictures of one task size.
struct SampleFile {
  int32_t n;
  std::string name;  // TaskName(n)
  std::string contents;
};

// Files with every kind of problem at n = 4 and 7; many problems with ends
// off the polygon at n = 99; a fan with a diagonal given twice (and one
// missing) at n = 278; short diagonals crossing near the boundary at
// n = 869.
inline std::vector<SampleFile> SampleFiles() {
  using tools::SolutionLine;
  using tools::Triangulation;
  auto fan = [](int32_t n, int32_t from) {
    Triangulation t;
    const int32_t m = n + 2;
    for (int32_t k = 2; k <= m - 2; ++k) t.push_back({from, (from - 1 + k) % m + 1});
    return t;
  };
  auto file = [](int32_t n, const std::vector<Triangulation>& solutions, std::string tail = "",
                 int64_t count = -1) {
    std::string text = std::to_string(count < 0 ? static_cast<int64_t>(solutions.size()) : count);
    text += "\n";
    for (const Triangulation& t : solutions) text += SolutionLine(t);
    return SampleFile{n, TaskName(n), text + tail};
  };
  std::vector<SampleFile> files;
  files.push_back(file(4,
                       {{{1, 3}, {1, 4}, {1, 5}},
                        {{1, 3}, {2, 4}, {1, 5}},
                        {{1, 2}, {1, 4}, {1, 5}},
                        {{3, 3}, {1, 4}, {1, 5}},
                        {{1, 3}, {1, 3}, {1, 4}},
                        {{2, 4}, {2, 5}, {2, 6}},
                        {{1, 3}, {1, 4}, {5, 7}}},
                       "1 3 1", 8));
  files.push_back(file(7,
                       {{{1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}},
                        {{1, 3}, {3, 5}, {5, 7}, {7, 9}, {1, 5}, {3, 7}},
                        {{1, 3}, {1, 4}, {4, 5}, {1, 6}, {1, 7}, {1, 8}},
                        {{4, 6}, {4, 7}, {4, 8}, {4, 9}, {4, 1}, {4, 2}},
                        {{1, 3}, {1, 4}, {1, 6}, {1, 7}, {1, 8}, {1, 4}},
                        {{1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 12}},
                        {{1, 3}, {1, 10}, {1, 5}, {1, 6}, {1, 7}, {10, 12}},
                        {{1, 3}, {1, 4}, {1, 5}, {1, 6}, {8, 10}, {0, 2}},
                        {{1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {-4, -1}}},
                       "1 3 1 4 1 5 x", 10));
  std::mt19937_64 rng(7);
  std::vector<Triangulation> many;
  for (int k = 0; k < 40; ++k) {
    Triangulation t = tools::RandomTriangulation(99, rng);
    switch (k % 8) {
      case 1:
        t[3].v = 248, t[5].v = 250;
        break;
      case 2:
        t[0] = {10, 11};
        break;
      case 3:
        t[7] = {t[7].u + 1, t[7].v + 1};
        break;
      case 4:
        t[2] = t[9];
        break;
      case 5:
        t[1] = {0, 2}, t[4] = {101, 103}, t[6] = {-7, 40};
        break;
      case 6:
        t[0] = {42, 81}, t[1] = {41, 82};
        break;
      case 7:
        t[2] = {1, 250}, t[3] = {2, 248}, t[4] = {3, 105}, t[8] = {106, 4};
        break;
    }
    many.push_back(t);
  }
  many.push_back({many[0].rbegin(), many[0].rend()});
  files.push_back(file(99, many));
  Triangulation doubled = fan(278, 1);
  std::erase_if(doubled, [](diag e) { return e.v == 8; });
  doubled.insert(doubled.begin() + 20, {1, 9});
  Triangulation crossing = fan(278, 1);
  crossing[100] = {101, 103};
  files.push_back(file(278, {fan(278, 1), doubled, crossing, fan(278, 140)}));
  Triangulation short_crossing = fan(869, 1);
  short_crossing[398] = {400, 402};
  short_crossing[399] = {401, 403};
  Triangulation random = tools::RandomTriangulation(869, rng);
  random[5] = {711, 713};
  files.push_back(file(869, {fan(869, 1), short_crossing, random}));
  return files;
}

}  // namespace checker::explain::testing

#endif  // TESTS_EXPLAIN_TEST_SUPPORT_H_
