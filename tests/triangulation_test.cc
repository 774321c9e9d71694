#include "checker/triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "checker/equivalence.h"
#include "checker/geometry.h"
#include "checker/verdict.h"
#include "testing/plain_checker.h"
#include "testing/row_order.h"
#include "tools/triangulations.h"

namespace checker {
namespace {

using tools::Triangulation;

std::string Describe(const std::vector<diag>& d) {
  std::string text;
  for (diag e : d) text += std::to_string(e.u) + " " + std::to_string(e.v) + ", ";
  return text;
}

// A row of shapes in canonical order, as text.
std::string RowText(std::span<const triangle> row) {
  std::vector<triangle> sorted(row.begin(), row.end());
  sort(sorted);
  std::string text;
  for (triangle t : sorted) text += "(" + std::to_string(t.a) + "," + std::to_string(t.b) + ")";
  return text;
}

// "pass", or the reason line of the failure.
std::string Text(const std::optional<Failure>& failure) {
  return failure ? ReasonLine(*failure) : "pass";
}

// The run's fast path against Check on the same solution, through the same
// check object (so that what one leaves in the tables would show in the
// other): it passes exactly the solutions Check passes, with the codes of
// Check's shapes, in some order, and their row hash.
void ExpectEncodesAsChecked(TriangulationCheck& check, int32_t n, std::span<const diag> d,
                            const std::string& where) {
  static std::map<int32_t, std::unique_ptr<ShapeCodes>> codes_by_n;
  std::unique_ptr<ShapeCodes>& codes = codes_by_n[n];
  if (!codes) codes = std::make_unique<ShapeCodes>(n, 0x5eed + static_cast<uint64_t>(n));
  std::vector<uint16_t> row(static_cast<size_t>(n), 0xffff);
  uint64_t hash = 0;
  const bool encoded = check.Encodes(d, *codes, row.data(), hash);
  const std::optional<Failure> failure = check.Check(1, d);
  ASSERT_EQ(encoded, !failure.has_value()) << where << ": " << Text(failure);
  if (!encoded) return;
  std::vector<uint16_t> expected;
  EXPECT_EQ(hash, codes->Encode(check.triangles(), expected)) << where;
  std::sort(row.begin(), row.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(row, expected) << where;
}

// The outcome of checking solution 1: "pass" and its shapes in canonical
// order, or the reason line.
std::string Outcome(int32_t n, const std::vector<diag>& d) {
  TriangulationCheck check(n);
  ExpectEncodesAsChecked(check, n, d, "n = " + std::to_string(n) + ": " + Describe(d));
  if (auto failure = check.Check(1, d)) return ReasonLine(*failure);
  return "pass " + RowText(check.triangles());
}

TEST(GeometryTest, LengthNeverOverflows) {
  EXPECT_EQ(length(4, 1, 3), 2);
  EXPECT_EQ(length(4, 1, 6), 1);
  EXPECT_EQ(length(4, 2, 2), 0);
  EXPECT_EQ(length(4, 1, 19), -12);
  EXPECT_EQ(length(4, -3, 5), -2);
  EXPECT_EQ(length(4, 2147483647, -2147483647 - 1), 6 - 4294967295LL);
  EXPECT_EQ(length(869, -2147483647 - 1, 2147483647), 871 - 4294967295LL);
}

// The one-comparison form of the diagonal rule is length(n, u, v) <= 1, for
// ends far outside the polygon too, whichever end is written first.
TEST(GeometryTest, IsNoDiagonalIsLengthOfOneOrLess) {
  const int32_t most = std::numeric_limits<int32_t>::max();
  const int32_t least = std::numeric_limits<int32_t>::min();
  for (const int32_t n : {2, 3, 4, 17, 22, 63, 99, 278, 869, kMaxTaskSize}) {
    std::vector<int32_t> ends = {least, least + 1, least + 2, -n - 3,   -n - 2,   -n - 1,
                                 -n,    -3,        -2,        -1,       0,        1,
                                 2,     3,         n - 1,     n,        n + 1,    n + 2,
                                 n + 3, n + 4,     2 * n,     most - 2, most - 1, most};
    for (int32_t v = 1; v <= n + 2 && v <= 40; ++v) ends.push_back(v);
    for (const int32_t u : ends) {
      for (const int32_t v : ends) {
        EXPECT_EQ(IsNoDiagonal(n, std::min(u, v), std::max(u, v)), length(n, u, v) <= 1)
            << "n = " << n << ": " << u << "-" << v;
      }
    }
  }
}

TEST(GeometryTest, CrossIgnoresTheOrderOfEachDiagonalsEnds) {
  struct Case {
    diag e, f;
    bool crossing;
  };
  const Case cases[] = {
      {{1, 3}, {2, 4}, true},  {{3, 1}, {2, 4}, true},  {{1, 3}, {4, 2}, true},
      {{3, 1}, {4, 2}, true},  {{2, 4}, {1, 3}, true},  {{1, 3}, {3, 5}, false},
      {{1, 3}, {1, 4}, false}, {{1, 3}, {3, 1}, false}, {{1, 5}, {2, 4}, false},
      {{1, 3}, {4, 6}, false}, {{0, 2}, {1, 3}, true},  {{-5, 5}, {-2147483647 - 1, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cross(c.e, c.f), c.crossing) << Describe({c.e, c.f});
    EXPECT_EQ(cross(c.f, c.e), c.crossing) << Describe({c.f, c.e});
  }
}

TEST(TriangulationCheckTest, EdgeCases) {
  // All pairs of vertices 1 ... 6 that are no neighbours, and of 1 ... 7 plus
  // 9 7, larger vertex first.
  std::vector<diag> hexagon_pairs;
  for (int32_t p = 1; p <= 6; ++p) {
    for (int32_t q = p + 2; q <= 6; ++q) hexagon_pairs.push_back({q, p});
  }
  std::vector<diag> heptagon_pairs;
  for (int32_t p = 1; p <= 7; ++p) {
    for (int32_t q = p + 2; q <= 7; ++q) heptagon_pairs.push_back({q, p});
  }
  heptagon_pairs.push_back({9, 7});

  struct Case {
    int32_t n;
    std::vector<diag> d;
    std::string outcome;
  };
  const Case cases[] = {
      {0, {}, "pass "},
      {1, {}, "pass (1,1)"},
      {2, {{1, 3}}, "pass (1,1)(1,1)"},
      {2, {{3, 1}}, "pass (1,1)(1,1)"},
      {2, {{2, 4}}, "pass (1,1)(1,1)"},
      {2, {{4, 2}}, "pass (1,1)(1,1)"},
      {2, {{1, 2}}, "In solution 1 diagonal 1 is incorrect: 1-2"},
      {3, {{0, 0}, {0, 0}}, "In solution 1 diagonal 1 is incorrect: 0-0"},
      {4, {{1, 6}, {1, 3}, {1, 4}}, "In solution 1 diagonal 1 is incorrect: 1-6"},
      {4, {{1, 3}, {6, 1}, {1, 4}}, "In solution 1 diagonal 2 is incorrect: 6-1"},
      {4, {{2, 2}, {1, 3}, {1, 4}}, "In solution 1 diagonal 1 is incorrect: 2-2"},
      {4, {{1, 19}, {1, 3}, {1, 4}}, "In solution 1 diagonal 1 is incorrect: 1-19"},
      {4, {{-3, 5}, {1, 3}, {1, 4}}, "In solution 1 diagonal 1 is incorrect: -3-5"},
      {4, {{1, 3}, {1, -5}, {1, 4}}, "In solution 1 diagonal 2 is incorrect: 1--5"},
      {4,
       {{2147483647, -2147483647 - 1}, {1, 3}, {1, 4}},
       "In solution 1 diagonal 1 is incorrect: 2147483647--2147483648"},
      {5, {{1, 3}, {2, 4}, {1, 2}, {1, 5}}, "In solution 1 diagonal 3 is incorrect: 1-2"},
      {5, {{1, 3}, {1, 4}, {2, 5}, {1, 6}}, "In solution 1 diagonals 1 and 3 are crossing"},
      {4, {{1, 3}, {1, 4}, {1, 5}}, "pass (1,1)(1,1)(1,2)(1,2)"},
      {4, {{3, 1}, {4, 1}, {5, 1}}, "pass (1,1)(1,1)(1,2)(1,2)"},
      {4, {{1, 3}, {3, 5}, {5, 1}}, "pass (1,1)(1,1)(1,1)(2,2)"},
      {4, {{1, 3}, {1, 3}, {1, 4}}, "In solution 1  2 triangles are obtained"},
      {4, {{1, 3}, {3, 1}, {1, 4}}, "In solution 1  2 triangles are obtained"},
      {3, {{1, 3}, {2, 4}}, "In solution 1 diagonals 1 and 2 are crossing"},
      {3, {{3, 1}, {2, 4}}, "In solution 1 diagonals 1 and 2 are crossing"},
      {4, {{1, 3}, {4, 2}, {1, 4}}, "In solution 1 diagonals 1 and 2 are crossing"},
      {4, {{1, 3}, {1, 4}, {5, 7}}, "In solution 1  2 triangles are obtained"},
      {3, {{1, 3}, {7, 9}}, "In solution 1  1 triangles are obtained"},
      {4, {{0, 2}, {1, 3}, {1, 4}}, "In solution 1 diagonals 1 and 2 are crossing"},
      {4, {{1, 3}, {1, 4}, {-7, -5}}, "In solution 1  2 triangles are obtained"},
      {3, {{6, 8}, {8, 6}}, "In solution 1  0 triangles are obtained"},
      {11, hexagon_pairs, "In solution 1 diagonals 1 and 5 are crossing"},
      {17, heptagon_pairs, "In solution 1 diagonals 1 and 6 are crossing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(c.n, c.d), c.outcome) << "n = " << c.n << ": " << Describe(c.d);
  }
}

TEST(TriangulationCheckTest, BreakingOneThingGivesItsReason) {
  // A triangulation of the 10-gon (n = 8).
  const std::vector<diag> valid = {{1, 3}, {3, 7}, {1, 7}, {4, 7}, {4, 6}, {7, 9}, {7, 10}};
  ASSERT_EQ(Outcome(8, valid), "pass (1,1)(1,1)(1,1)(1,2)(1,2)(1,3)(1,3)(2,4)");

  struct Case {
    std::string what;
    size_t slot;
    diag replacement;
    std::string reason;
  };
  const Case cases[] = {
      {"an end moved", 3, {4, 8}, "In solution 1 diagonals 2 and 4 are crossing"},
      {"a flip, another triangulation", 4, {5, 7}, "pass (1,1)(1,1)(1,1)(1,2)(1,2)(1,3)(1,3)(2,4)"},
      {"a repeat", 6, {1, 3}, "In solution 1  6 triangles are obtained"},
      {"a reversed repeat", 6, {3, 1}, "In solution 1  6 triangles are obtained"},
      {"a crossing, reversed", 0, {4, 2}, "In solution 1 diagonals 1 and 2 are crossing"},
      {"a crossing written last", 6, {8, 2}, "In solution 1 diagonals 1 and 7 are crossing"},
      {"no vertex", 6, {10, 12}, "In solution 1  6 triangles are obtained"},
      {"vertex 0", 6, {0, 2}, "In solution 1 diagonals 1 and 7 are crossing"},
      {"a side", 5, {9, 10}, "In solution 1 diagonal 6 is incorrect: 9-10"},
      {"the closing side", 2, {10, 1}, "In solution 1 diagonal 3 is incorrect: 10-1"},
      {"a single vertex", 0, {5, 5}, "In solution 1 diagonal 1 is incorrect: 5-5"},
  };
  for (const Case& c : cases) {
    std::vector<diag> d = valid;
    d[c.slot] = c.replacement;
    EXPECT_EQ(Outcome(8, d), c.reason) << c.what << ": " << Describe(d);
  }
}

// A solution that each guard alone rejects, through both fast paths (and the
// failure path after them).
TEST(TriangulationCheckTest, EachGuardThroughEveryPath) {
  struct Case {
    std::string guard;
    int32_t n;
    std::vector<diag> d;
    std::string reason;
  };
  const Case cases[] = {
      {"a repeat whose face has the closing side",
       3,
       {{1, 3}, {1, 3}},
       "In solution 1  1 triangles are obtained"},
      {"the same, reversed", 3, {{3, 1}, {1, 3}}, "In solution 1  1 triangles are obtained"},
      {"a repeat whose face has no side of vertex 1",
       4,
       {{3, 5}, {3, 5}, {1, 3}},
       "In solution 1  2 triangles are obtained"},
      {"a repeat found by a diagonal's test",
       3,
       {{1, 4}, {4, 1}},
       "In solution 1  1 triangles are obtained"},
      {"a repeat that also crosses",
       4,
       {{1, 3}, {1, 3}, {2, 4}},
       "In solution 1 diagonals 1 and 3 are crossing"},
      {"a crossing", 3, {{1, 4}, {2, 5}}, "In solution 1 diagonals 1 and 2 are crossing"},
      {"a crossing of the fan's last diagonal",
       4,
       {{1, 3}, {1, 4}, {2, 5}},
       "In solution 1 diagonals 1 and 3 are crossing"},
  };
  for (const Case& c : cases) {
    for (int32_t word_set_limit : {64, 0}) {
      TriangulationCheck check(c.n, word_set_limit);
      EXPECT_EQ(Text(check.Check(1, c.d)), c.reason)
          << c.guard << ", limit " << word_set_limit << ": " << Describe(c.d);
      ExpectEncodesAsChecked(check, c.n, c.d, c.guard);
    }
  }

  // Repeats on polygons large enough for the sorting path by default: a fan
  // with its last diagonal replaced by a copy of another, at every place.
  for (int32_t n : {63, 65, 99}) {
    Triangulation fan;
    for (int32_t v = 3; v <= n + 1; ++v) fan.push_back({1, v});
    TriangulationCheck check(n);
    for (size_t copy = 0; copy + 1 < fan.size(); copy += 7) {
      Triangulation d = fan;
      d.back() = fan[copy];
      std::vector<triangle> plain;
      EXPECT_EQ(Text(check.Check(1, d)), testing::PlainCheckSolution(n, 1, d, plain).value())
          << "n = " << n << ", a copy of diagonal " << copy + 1;
      ExpectEncodesAsChecked(check, n, d, "a copy of diagonal " + std::to_string(copy + 1));
    }
  }
}

// The diagonal of `t` at `index`, flipped: replaced by the other diagonal of
// the quadrilateral its two triangles form.
void Flip(int32_t n, Triangulation& t, size_t index) {
  const int32_t last = n + 2;
  std::vector<std::vector<bool>> joined(static_cast<size_t>(last + 1),
                                        std::vector<bool>(static_cast<size_t>(last + 1)));
  auto join = [&](int32_t p, int32_t q) {
    joined[static_cast<size_t>(p)][static_cast<size_t>(q)] = true;
    joined[static_cast<size_t>(q)][static_cast<size_t>(p)] = true;
  };
  for (int32_t p = 1; p < last; ++p) join(p, p + 1);
  join(1, last);
  for (diag e : t) join(e.u, e.v);
  auto [a, b] = std::minmax(t[index].u, t[index].v);
  int32_t inside = 0;
  int32_t outside = 0;
  for (int32_t c = 1; c <= last; ++c) {
    if (c == a || c == b || !joined[static_cast<size_t>(a)][static_cast<size_t>(c)] ||
        !joined[static_cast<size_t>(b)][static_cast<size_t>(c)]) {
      continue;
    }
    (c > a && c < b ? inside : outside) = c;
  }
  t[index] = {inside, outside};
}

// Many solutions through one check object, each a flip or an edit of the one
// before, so that anything one solution leaves in the scratch tables would
// change the verdict on a later one.
TEST(TriangulationCheckTest, SuccessiveSolutionsThroughOneCheck) {
  std::mt19937_64 rng(65);
  for (int32_t n : {5, 17, 62, 65, 66, 99, 278}) {
    for (int32_t word_set_limit : {64, 0}) {
      TriangulationCheck check(n, word_set_limit);
      Triangulation base = tools::RandomTriangulation(n, rng);
      // The plain model is cubic in n.
      const int steps = n < 90 ? 300 : n < 200 ? 60 : 8;
      for (int step = 0; step < steps; ++step) {
        Flip(n, base, rng() % base.size());
        Triangulation d = base;
        if (rng() % 3 == 0) {
          // An edit: one diagonal moved, repeated or pointed off the polygon.
          diag& e = d[rng() % d.size()];
          switch (rng() % 3) {
            case 0:
              e.v = 1 + static_cast<int32_t>(rng() % static_cast<uint64_t>(n + 2));
              break;
            case 1:
              e = d[rng() % d.size()];
              break;
            case 2:
              e.u += n + 2;
              break;
          }
        }
        for (diag& e : d) {
          if (rng() % 2 != 0) std::swap(e.u, e.v);
        }
        std::shuffle(d.begin(), d.end(), rng);
        std::vector<triangle> plain_row;
        auto plain = testing::PlainCheckSolution(n, step + 1, d, plain_row);
        if (step % 2 == 0) ExpectEncodesAsChecked(check, n, d, "step " + std::to_string(step));
        auto failure = check.Check(step + 1, d);
        ASSERT_EQ(Text(failure), plain.value_or("pass"))
            << "n = " << n << ", limit " << word_set_limit << ", step " << step << ": "
            << Describe(d);
        if (!failure) {
          ASSERT_EQ(RowText(check.triangles()), RowText(plain_row));
        }
      }
    }
  }
}

// Ends that break the first test, at every place of a solution and on both
// paths: the fast path has built part of its tables when it meets one. Each
// is followed, through the same check, by a valid solution that shares no
// diagonal with it, which what the failure left in the tables would make
// fail.
TEST(TriangulationCheckTest, EveryBadEndAtEveryPlace) {
  for (int32_t n : {5, 6, 9, 22, 66}) {
    Triangulation fan;
    Triangulation other;  // the fan of vertex 2
    for (int32_t v = 3; v <= n + 1; ++v) fan.push_back({1, v});
    for (int32_t v = 4; v <= n + 2; ++v) other.push_back({2, v});
    const int32_t last = n + 2;
    const diag bad[] = {
        {0, 3},         {-1, 3},
        {INT32_MIN, 3}, {1, last + 1},
        {2, INT32_MAX}, {INT32_MIN, INT32_MAX},
        {2, 3},         {3, 3},
        {last, 1},      {INT32_MAX, INT32_MIN + 2},
        {5, 4},         {last + 2, last},
    };
    for (int32_t word_set_limit : {64, 0}) {
      TriangulationCheck check(n, word_set_limit);
      for (size_t place = 0; place < fan.size(); ++place) {
        for (const diag& e : bad) {
          Triangulation d = fan;
          d[place] = e;
          const std::string where = "n = " + std::to_string(n) + ", limit " +
                                    std::to_string(word_set_limit) + ", " + Describe(d);
          ExpectEncodesAsChecked(check, n, d, where);
          ExpectEncodesAsChecked(check, n, other, "after " + where);
          EXPECT_EQ(Text(check.Check(1, other)), "pass") << "after " << where;
        }
      }
    }
  }
}

// On polygons too large for the plain model, the fast path against Check
// alone, on both sides of the size where the codes stop coming from a table.
TEST(TriangulationCheckTest, TheFastPathAgreesWithCheckOnLargePolygons) {
  std::mt19937_64 rng(66);
  for (int32_t n : {ShapeCodes::kArcCodeLimit - 3, ShapeCodes::kArcCodeLimit - 2, 400, 869}) {
    TriangulationCheck check(n);
    Triangulation base = tools::RandomTriangulation(n, rng);
    for (int step = 0; step < 40; ++step) {
      Flip(n, base, rng() % base.size());
      Triangulation d = base;
      if (step % 2 == 1) {
        diag& e = d[rng() % d.size()];
        e = step % 4 == 1
                ? d[rng() % d.size()]
                : diag{e.u, 1 + static_cast<int32_t>(rng() % static_cast<uint64_t>(n + 2))};
      }
      for (diag& e : d) {
        if (rng() % 2 != 0) std::swap(e.u, e.v);
      }
      std::shuffle(d.begin(), d.end(), rng);
      ExpectEncodesAsChecked(check, n, d,
                             "n = " + std::to_string(n) + ", step " + std::to_string(step));
    }
  }
}

TEST(TriangulationCheckTest, EveryTriangulationPassesInEitherOrder) {
  for (int32_t n = 0; n <= 8; ++n) {
    TriangulationCheck check(n);
    TriangulationCheck sorting_check(n, 0);
    int count = 0;
    tools::ForEachTriangulation(n, [&](const Triangulation& t) {
      ++count;
      std::vector<diag> flipped = t;
      for (diag& e : flipped) std::swap(e.u, e.v);
      for (const Triangulation* d : {&t, static_cast<const Triangulation*>(&flipped)}) {
        auto failure = check.Check(1, *d);
        ASSERT_FALSE(failure) << "n = " << n << ": " << Describe(*d) << Text(failure);
        ASSERT_FALSE(sorting_check.Check(1, *d)) << "n = " << n << ": " << Describe(*d);
        ExpectEncodesAsChecked(check, n, *d, Describe(*d));
        ExpectEncodesAsChecked(sorting_check, n, *d, Describe(*d));
        EXPECT_EQ(RowText(sorting_check.triangles()), RowText(check.triangles()));
        std::vector<triangle> plain;
        ASSERT_FALSE(testing::PlainCheckSolution(n, 1, *d, plain));
        EXPECT_EQ(RowText(check.triangles()), RowText(plain)) << Describe(*d);
      }
    });
    const int catalan[] = {1, 1, 2, 5, 14, 42, 132, 429, 1430};
    EXPECT_EQ(count, catalan[n]) << "n = " << n;
  }
}

// Random solutions near a triangulation: a few diagonals moved, reversed,
// repeated or pointed off the polygon, checked by both the checker and the
// plain model.
TEST(TriangulationCheckTest, AgreesWithThePlainModel) {
  std::mt19937_64 rng(20261222);
  for (int round = 0; round < 20000; ++round) {
    auto n = static_cast<int32_t>(rng() % 20);
    if (round % 100 == 0) n = 40 + static_cast<int32_t>(rng() % 60);
    Triangulation d = tools::RandomTriangulation(n, rng);
    if (round % 7 == 0) {
      // A fan: one vertex with many diagonals.
      d.clear();
      auto apex = static_cast<int32_t>(rng() % static_cast<uint64_t>(n + 2));
      for (int32_t i = 2; i <= n; ++i) d.push_back({1 + apex, 1 + (apex + i) % (n + 2)});
    }
    const int32_t last = n + 2;
    auto vertex = [&] { return 1 + static_cast<int32_t>(rng() % static_cast<uint64_t>(last)); };
    int breaks = static_cast<int>(rng() % 4);
    for (int b = 0; b < breaks && !d.empty(); ++b) {
      diag& e = d[rng() % d.size()];
      switch (rng() % 6) {
        case 0:
          e.u = vertex();
          break;
        case 1:
          e = {vertex(), vertex()};
          break;
        case 2:
          e = d[rng() % d.size()];
          break;
        case 3:
          e.u += last;
          e.v += last;
          break;
        case 4:
          e.v = e.u + 2;
          break;
        case 5:
          e.u = -static_cast<int32_t>(rng() % 3);
          break;
      }
    }
    for (diag& e : d) {
      if (rng() % 2 != 0) std::swap(e.u, e.v);
    }
    std::shuffle(d.begin(), d.end(), rng);

    std::vector<triangle> plain_row;
    auto plain = testing::PlainCheckSolution(n, 7, d, plain_row);
    // Both ways of checking: with word-sized vertex sets, and by sorting.
    for (int32_t word_set_limit : {64, 0}) {
      TriangulationCheck check(n, word_set_limit);
      auto fast = check.Check(7, d);
      ASSERT_EQ(Text(fast), plain.value_or("pass"))
          << "n = " << n << ", limit " << word_set_limit << ": " << Describe(d);
      ExpectEncodesAsChecked(check, n, d, "n = " + std::to_string(n) + ": " + Describe(d));
      if (!fast) {
        EXPECT_EQ(RowText(check.triangles()), RowText(plain_row)) << Describe(d);
      }
    }
  }
}

}  // namespace
}  // namespace checker
