#include "tools/class_enumerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "checker/equivalence.h"
#include "checker/task_name.h"
#include "checker/triangulation.h"
#include "testing/test_support.h"
#include "tools/answer_files.h"
#include "tools/triangulations.h"

namespace checker::tools {
namespace {

std::string AnswerFile(const ClassEnumerator& classes, size_t insert_at,
                       const Triangulation* extra) {
  std::vector<size_t> order = classes.SortedClasses();
  std::string text = std::to_string(order.size() + (extra ? 1 : 0)) + "\n";
  for (size_t i = 0; i <= order.size(); ++i) {
    if (extra && i == insert_at) text += SolutionLine(*extra);
    if (i < order.size()) text += SolutionLine(classes.Witness(order[i]));
  }
  return text;
}

TEST(ClassEnumeratorTest, CountsOfSmallSizes) {
  const size_t expected[] = {1, 1, 1, 1, 2, 2, 4, 6, 11, 17};
  for (int32_t n = 0; n <= 9; ++n) {
    ClassEnumerator classes(n, {});
    ASSERT_TRUE(classes.Run());
    EXPECT_EQ(classes.count(), expected[n]) << "n = " << n;
  }
}

// Every triangulation, reduced to its canonical row by the checker's own
// validation, gives exactly the rows the enumerator found.
TEST(ClassEnumeratorTest, AgreesWithEveryTriangulation) {
  for (int32_t n = 0; n <= 11; ++n) {
    TriangulationCheck check(n);
    const ShapeCodes codes(n, 0);
    std::set<std::vector<uint16_t>> brute;
    std::vector<uint16_t> row;
    ForEachTriangulation(n, [&](const Triangulation& t) {
      ASSERT_FALSE(check.Check(1, t));
      codes.Encode(check.triangles(), row);
      std::sort(row.begin(), row.end());
      brute.insert(row);
    });

    ClassEnumerator classes(n, {});
    ASSERT_TRUE(classes.Run());
    std::set<std::vector<uint16_t>> found;
    for (size_t i = 0; i < classes.count(); ++i) {
      std::span<const uint16_t> r = classes.Row(i);
      found.emplace(r.begin(), r.end());
      // The witness belongs to its class.
      ASSERT_FALSE(check.Check(1, classes.Witness(i))) << "n = " << n << " class " << i;
      codes.Encode(check.triangles(), row);
      std::sort(row.begin(), row.end());
      EXPECT_TRUE(std::equal(row.begin(), row.end(), r.begin(), r.end()));
    }
    EXPECT_EQ(found, brute) << "n = " << n;
    EXPECT_EQ(found.size(), classes.count()) << "n = " << n;
  }
}

TEST(ClassEnumeratorTest, TheBestFilePassesAndOneMoreIsEquivalent) {
  std::mt19937_64 rng(17);
  for (int32_t n = 0; n <= 17; ++n) {
    ClassEnumerator classes(n, {});
    ASSERT_TRUE(classes.Run());
    const std::string name = TaskName(n);
    EXPECT_EQ(testing::RunOnBytes(name, AnswerFile(classes, 0, nullptr)),
              std::to_string(classes.count()) + "\nOK\n")
        << name;

    // One more triangulation, inserted before the class at `at` in the
    // file's order, repeats the class it belongs to.
    Triangulation extra = RandomTriangulation(n, rng);
    TriangulationCheck check(n);
    ASSERT_FALSE(check.Check(1, extra));
    std::vector<uint16_t> row;
    ShapeCodes(n, 0).Encode(check.triangles(), row);
    std::sort(row.begin(), row.end());
    const std::vector<size_t> order = classes.SortedClasses();
    size_t same = order.size();
    for (size_t i = 0; i < order.size(); ++i) {
      std::span<const uint16_t> r = classes.Row(order[i]);
      if (std::equal(row.begin(), row.end(), r.begin(), r.end())) same = i;
    }
    ASSERT_LT(same, order.size()) << name << ": the extra triangulation is in no class";
    const size_t at = rng() % (classes.count() + 1);
    const size_t extra_number = at + 1;
    const size_t class_number = same < at ? same + 1 : same + 2;
    EXPECT_EQ(testing::RunOnBytes(name, AnswerFile(classes, at, &extra)),
              "0\nSolutions " + std::to_string(std::min(extra_number, class_number)) + " and " +
                  std::to_string(std::max(extra_number, class_number)) + " are equivalent\n")
        << name << ", inserted at " << at;
  }
}

TEST(ClassEnumeratorTest, StopsAtTheMemoryLimit) {
  ClassEnumerator::Options options;
  options.memory_limit = 1 << 20;
  ClassEnumerator classes(22, options);
  EXPECT_FALSE(classes.Run());
  EXPECT_EQ(classes.error().rfind("the classes of n = 22 do not fit in 1 MiB", 0), 0u)
      << classes.error();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ClassesProgramTest, WritesTheSameFileEveryTimeAndTheCheckerAcceptsIt) {
  testing::TempDir dir;
  testing::ProcessResult first =
      testing::RunProgram(CLASSES_BINARY, {"12", "a/Q12.txt"}, dir.path());
  EXPECT_EQ(first.exit_status, 1) << "the folder a does not exist";
  EXPECT_EQ(first.err, "polygon-classes: cannot write a/Q12.txt\n");

  first = testing::RunProgram(CLASSES_BINARY, {"12", "Q12.txt"}, dir.path());
  EXPECT_EQ(first.out, "115\n");
  EXPECT_EQ(first.exit_status, 0);
  testing::ProcessResult second =
      testing::RunProgram(CLASSES_BINARY, {"12", "R12.txt"}, dir.path());
  EXPECT_EQ(second.out, "115\n");
  const std::string contents = ReadFile(dir.path() + "/Q12.txt");
  EXPECT_EQ(contents, ReadFile(dir.path() + "/R12.txt"));
  EXPECT_EQ(contents.substr(0, 4), "115\n");

  testing::ProcessResult verdict = testing::RunProgram(CHECKER_BINARY, {"Q12.txt"}, dir.path());
  EXPECT_EQ(verdict.out, "115\nOK\n");
}

TEST(ClassesProgramTest, BadArguments) {
  testing::TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {}, {"x"}, {"-1"}, {"870"}, {"1", "f", "g"}, {"--memory-limit"}, {"--memory-limit", "x", "3"},
  };
  for (const std::vector<std::string>& args : cases) {
    testing::ProcessResult result = testing::RunProgram(CLASSES_BINARY, args, dir.path());
    EXPECT_EQ(result.exit_status, 2) << args.size();
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("usage: polygon-classes", 0), 0u) << result.err;
  }
  testing::ProcessResult limited =
      testing::RunProgram(CLASSES_BINARY, {"--memory-limit", "1", "22"}, dir.path());
  EXPECT_EQ(limited.exit_status, 1);
  // Progress lines may come first on a slow machine.
  EXPECT_NE(limited.err.find("polygon-classes: the classes of n = 22 do not fit in 1 MiB"),
            std::string::npos)
      << limited.err;
}

}  // namespace
}  // namespace checker::tools
