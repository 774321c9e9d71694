#include "checker/equivalence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "checker/geometry.h"
#include "checker/task_name.h"
#include "checker/triangulation.h"
#include "testing/plain_checker.h"
#include "testing/row_order.h"
#include "testing/test_support.h"
#include "tools/triangulations.h"

namespace checker {
namespace {

using testing::PlainRunOnBytes;
using testing::RunOnBytes;
using tools::Triangulation;

std::string RowText(std::span<const triangle> row) {
  std::string text;
  for (triangle t : row) text += "(" + std::to_string(t.a) + "," + std::to_string(t.b) + ")";
  return text;
}

// The canonical order three ways: the testing helpers' inOrder, sort and
// PlainSort, and the product's own, the order of ShapeCodes' codes, whose
// sorted codes are a solution's canonical row (polygon-classes writes its
// classes in their order, explain's legend lists shapes by code). A fault
// in any of them fails the same case.
TEST(ShapeOrderTest, InOrderAdmitsEquality) {
  const ShapeCodes codes(kMaxTaskSize, 0);
  struct Case {
    triangle x;
    triangle y;
    bool in_order;
  };
  const Case cases[] = {
      {{1, 2}, {1, 2}, true},
      {{1, 2}, {1, 3}, true},
      {{1, 9}, {2, 2}, true},
      {{2, 2}, {1, 9}, false},
      {{1, 3}, {1, 2}, false},
      // Beyond b = 20 the order stays by a, then b.
      {{1, 435}, {2, 2}, true},
      {{2, 2}, {1, 435}, false},
      {{289, 289}, {289, 290}, true},
      {{289, 290}, {289, 289}, false},
  };
  for (const Case& c : cases) {
    const std::string label = RowText({&c.x, 1}) + " " + RowText({&c.y, 1});
    EXPECT_EQ(inOrder(c.x, c.y), c.in_order) << label;
    EXPECT_EQ(codes.Code(c.x) <= codes.Code(c.y), c.in_order) << "the product's codes, " << label;
  }
}

TEST(ShapeOrderTest, SortGivesTheCanonicalRow) {
  struct Case {
    std::vector<triangle> found;
    std::string sorted;
  };
  const Case cases[] = {
      {{{1, 1}, {1, 2}, {1, 2}, {1, 1}}, "(1,1)(1,1)(1,2)(1,2)"},
      {{{1, 1}, {1, 1}, {1, 2}, {1, 2}}, "(1,1)(1,1)(1,2)(1,2)"},
      {{{1, 1}, {2, 2}, {1, 1}, {1, 1}}, "(1,1)(1,1)(1,1)(2,2)"},
      {{{2, 4}, {1, 3}, {1, 1}, {1, 3}, {1, 1}, {1, 2}, {1, 1}, {1, 1}},
       "(1,1)(1,1)(1,1)(1,1)(1,2)(1,3)(1,3)(2,4)"},
      {{{3, 3}, {1, 9}, {2, 8}, {2, 3}, {1, 9}}, "(1,9)(1,9)(2,3)(2,8)(3,3)"},
      {{}, ""},
  };
  const ShapeCodes codes(17, 0);
  for (const Case& c : cases) {
    std::vector<triangle> row = c.found;
    sort(row);
    EXPECT_EQ(RowText(row), c.sorted);
    std::vector<triangle> plain = c.found;
    testing::PlainSort(plain);
    EXPECT_EQ(RowText(plain), c.sorted);
    EXPECT_TRUE(equal(row, plain));
    // The product's: the codes sorted, read back as shapes.
    std::vector<uint16_t> coded;
    codes.Encode(c.found, coded);
    std::sort(coded.begin(), coded.end());
    std::vector<triangle> product;
    for (uint16_t code : coded) product.push_back(codes.Shape(code));
    EXPECT_EQ(RowText(product), c.sorted) << "the product's codes";
  }
  EXPECT_FALSE(equal(std::vector<triangle>{{1, 1}}, std::vector<triangle>{{1, 2}}));
  EXPECT_FALSE(equal(std::vector<triangle>{{1, 1}}, std::vector<triangle>{{1, 1}, {1, 1}}));
}

TEST(ShapeCodesTest, CodesFollowTheCanonicalOrder) {
  for (int32_t n : {0, 1, 4, 17, 99, kMaxTaskSize}) {
    ShapeCodes codes(n, 0);
    const int32_t last = n + 2;
    size_t expected = 0;
    triangle previous{0, 0};
    for (int32_t a = 1; 3 * a <= last; ++a) {
      for (int32_t b = a; b <= last - a - b; ++b) {
        triangle t{a, b};
        ASSERT_EQ(codes.Code(t), expected) << "n = " << n << " (" << a << "," << b << ")";
        ASSERT_TRUE(equal(codes.Shape(codes.Code(t)), t));
        ASSERT_TRUE(inOrder(previous, t));
        previous = t;
        ++expected;
      }
    }
    EXPECT_EQ(codes.count(), expected) << "n = " << n;
    EXPECT_LE(codes.count(), size_t{65536}) << "n = " << n;
  }
}

// The code by the arcs, from a table or computed, is the code of the
// triangle's shape, with its weight; CountFor is the count of the codes.
TEST(ShapeCodesTest, CodeOfArcsIsTheCodeOfTheShape) {
  std::mt19937_64 rng(6);
  for (const int32_t n : {0, 1, 2, 3, 4, 17, 22, 61, 62, 63, 99, 278, 318, 319, kMaxTaskSize}) {
    const ShapeCodes codes(n, 3);
    EXPECT_EQ(ShapeCodes::CountFor(n), codes.count()) << "n = " << n;
    EXPECT_EQ(codes.arc_tables() != nullptr, n + 2 <= ShapeCodes::kArcTableLimit) << "n = " << n;
    EXPECT_EQ(codes.arc_codes().empty(),
              n + 2 <= ShapeCodes::kArcTableLimit || n + 2 > ShapeCodes::kArcCodeLimit)
        << "n = " << n;
    const int32_t last = n + 2;
    auto expect = [&](int32_t p, int32_t q, int32_t r) {
      const uint16_t code = codes.Code(shapeOf(n, p, q, r));
      ASSERT_EQ(codes.CodeOfArcs(q - p, r - q), code) << "n = " << n << ": " << p << q << r;
      ASSERT_EQ(codes.ComputedCodeOfArcs(q - p, r - q), code) << "n = " << n;
      if (!codes.arc_codes().empty()) {
        ASSERT_EQ(codes.arc_codes()[static_cast<size_t>((q - p) * last + r - q)], code);
      }
      if (const ShapeCodes::ArcTables* tables = codes.arc_tables()) {
        const size_t at =
            ShapeCodes::ArcIndex(static_cast<uint32_t>(q - p), static_cast<uint32_t>(r - q));
        ASSERT_EQ(tables->codes[at], code) << "n = " << n;
        ASSERT_EQ(tables->weights[at], codes.Weight(code)) << "n = " << n;
      }
    };
    if (last <= 40) {
      for (int32_t p = 1; p <= last; ++p) {
        for (int32_t q = p + 1; q <= last; ++q) {
          for (int32_t r = q + 1; r <= last; ++r) expect(p, q, r);
        }
      }
    } else {
      for (int i = 0; i < 20000; ++i) {
        int32_t corners[3];
        for (int32_t& c : corners)
          c = 1 + static_cast<int32_t>(rng() % static_cast<uint64_t>(last));
        std::sort(corners, corners + 3);
        if (corners[0] < corners[1] && corners[1] < corners[2])
          expect(corners[0], corners[1], corners[2]);
      }
    }
  }
  for (int32_t n = 0; n <= kMaxTaskSize; n += 7) {
    EXPECT_EQ(ShapeCodes::CountFor(n), ShapeCodes(n, 0).count()) << "n = " << n;
  }
}

TEST(ShapeCodesTest, SortedCodesAreTheCanonicalRow) {
  std::mt19937_64 rng(5);
  for (int32_t n : {1, 4, 17, 99, kMaxTaskSize}) {
    const ShapeCodes codes(n, 0);
    std::vector<uint16_t> row;
    for (size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{50}, size_t{1000}}) {
      std::vector<triangle> triangles;
      for (size_t i = 0; i < size; ++i) {
        triangles.push_back(codes.Shape(static_cast<uint16_t>(rng() % codes.count())));
      }
      codes.Encode(triangles, row);
      std::sort(row.begin(), row.end());
      std::vector<triangle> sorted = triangles;
      sort(sorted);
      ASSERT_EQ(row.size(), sorted.size());
      for (size_t i = 0; i < row.size(); ++i) {
        ASSERT_TRUE(equal(codes.Shape(row[i]), sorted[i])) << "n = " << n << " slot " << i;
      }
    }
  }
}

// Rows of few distinct codes with long shared runs, shuffled, so that the
// same multiset often comes back in another order; a map from the sorted row
// is the model. With a constant hash every lookup meets every stored row's
// tag, so the exact comparison alone must tell them apart.
TEST(SolutionIndexTest, AgreesWithAMapOnNearDuplicates) {
  std::mt19937_64 rng(7);
  for (bool constant_hash : {false, true}) {
    // Codes of one byte and of two.
    for (size_t length : {size_t{0}, size_t{1}, size_t{3}, size_t{9}, size_t{40}})
      for (const size_t code_count :
           {size_t{5}, size_t{256}, size_t{257}, SolutionIndex::kMostCodes}) {
        SolutionIndex index(length, code_count);
        std::map<std::vector<uint16_t>, uint32_t> model;
        const int rounds = constant_hash ? 600 : 20000;
        for (int round = 0; round < rounds; ++round) {
          std::vector<uint16_t> row(length, 0);
          for (size_t i = 0; i < length; ++i) {
            row[i] = static_cast<uint16_t>(code_count - 5 + (i + 4 < length ? 0 : rng() % 5));
          }
          std::shuffle(row.begin(), row.end(), rng);
          std::vector<uint16_t> key = row;
          std::sort(key.begin(), key.end());
          auto [it, added] = model.emplace(key, static_cast<uint32_t>(model.size() + 1));
          // An order-free hash of codes of any size: a sum of mixed codes.
          uint64_t hash = 0;
          for (const uint16_t code : row)
            hash += (uint64_t{code} + 1) * 0x9e3779b97f4a7c15ULL ^ (code >> 3);
          uint32_t found = index.FindOrAdd(row, constant_hash ? 0 : hash);
          ASSERT_EQ(found, added ? 0 : it->second) << "length " << length << " round " << round;
          ASSERT_EQ(index.size(), model.size());
        }
        for (const auto& [key, number] : model) {
          std::vector<uint16_t> sorted(length);
          index.CopyRow(number, sorted.data());
          if (code_count > 256) {
            std::span<const uint16_t> stored = index.Row(number);
            EXPECT_TRUE(std::equal(stored.begin(), stored.end(), sorted.begin(), sorted.end()));
          }
          std::sort(sorted.begin(), sorted.end());
          EXPECT_EQ(sorted, key);
        }
      }
  }
}

// Indexes big enough to take their blocks from slabs of large pages, and
// their table from whole large pages (where the system gives them; from
// operator new otherwise), against the same index in small pages: every row
// is stored once and found again in any order, and the index holds no more
// than its estimate.
TEST(SolutionIndexTest, ManyRowsInSmallAndLargePages) {
  struct Case {
    size_t length;
    size_t codes;
    uint32_t rows;
  };
  // Rows of 600 bytes cross two slabs; 200000 rows take a table of 2 MiB;
  // rows of 22 one-byte codes fill the first slab and start the next.
  for (const Case& c : {Case{300, SolutionIndex::kMostCodes, 8000},
                        Case{3, SolutionIndex::kMostCodes, 200000}, Case{22, 256, 110000}}) {
    // Row i has, at place k, code k * base + the k-th digit of i in that
    // base: the codes tell the digits in any order, so the rows differ.
    const size_t base = std::min<size_t>(256, c.codes / c.length);
    auto row_of = [&](uint32_t i) {
      std::vector<uint16_t> row(c.length);
      for (size_t k = 0; k < c.length; ++k, i /= static_cast<uint32_t>(base)) {
        row[k] = static_cast<uint16_t>(k * base + i % base);
      }
      return row;
    };
    auto hash_of = [](const std::vector<uint16_t>& row) {
      uint64_t hash = 0;
      for (const uint16_t code : row) {
        uint64_t z = (uint64_t{code} + 1) * 0x9e3779b97f4a7c15ULL;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        hash += z ^ (z >> 27);
      }
      return hash;
    };
    for (const TableMemory::Pages pages :
         {TableMemory::Pages::kSmall, TableMemory::Pages::kLarge}) {
      SCOPED_TRACE(::testing::Message() << "length " << c.length << ", large pages "
                                        << (pages == TableMemory::Pages::kLarge));
      SolutionIndex index(c.length, c.codes, pages);
      for (uint32_t i = 0; i < c.rows; ++i) {
        const std::vector<uint16_t> row = row_of(i);
        ASSERT_EQ(index.FindOrAdd(row, hash_of(row)), 0u) << "row " << i;
      }
      EXPECT_LE(index.MemoryBytes(), SolutionIndex::MostBytesFor(c.rows, c.length, c.codes, pages));
      std::vector<uint16_t> stored(c.length);
      for (uint32_t i = 0; i < c.rows; ++i) {
        std::vector<uint16_t> row = row_of(i);
        std::reverse(row.begin(), row.end());
        ASSERT_EQ(index.FindOrAdd(row, hash_of(row)), i + 1) << "row " << i;
        index.CopyRow(i + 1, stored.data());
        std::reverse(row.begin(), row.end());
        ASSERT_EQ(stored, row) << "row " << i;
      }
      EXPECT_EQ(index.size(), c.rows);
    }
  }
}

TEST(ShapeCodesTest, RowHashIgnoresTheOrder) {
  for (uint64_t key : {uint64_t{0}, RandomHashKey()}) {
    const ShapeCodes codes(99, key);
    std::vector<triangle> triangles = {{1, 1}, {1, 2}, {3, 40}, {1, 1}, {2, 7}};
    std::vector<uint16_t> row;
    const uint64_t hash = codes.Encode(triangles, row);
    EXPECT_EQ(hash, codes.RowHash(row)) << "key " << key;
    std::reverse(triangles.begin(), triangles.end());
    std::vector<uint16_t> reversed;
    EXPECT_EQ(codes.Encode(triangles, reversed), hash) << "key " << key;
    triangles[0] = {1, 2};
    EXPECT_NE(codes.Encode(triangles, reversed), hash) << "key " << key;
  }
}

std::string File(const std::vector<std::string>& lines) {
  std::string text = std::to_string(lines.size()) + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(EquivalenceTest, Hexagon) {
  const std::string fan = "1 3 1 4 1 5";
  const std::string rotated_fan = "2 4 2 5 2 6";
  const std::string zigzag = "1 3 3 6 4 6";
  const std::string mirrored_zigzag = "1 3 1 4 4 6";
  const std::string inner = "1 3 3 5 1 5";
  const std::string other_inner = "2 4 4 6 2 6";
  struct Case {
    std::vector<std::string> solutions;
    std::string output;
  };
  const Case cases[] = {
      {{fan}, "1\nOK\n"},
      {{fan, inner}, "2\nOK\n"},
      {{fan, rotated_fan}, "0\nSolutions 1 and 2 are equivalent\n"},
      {{zigzag, mirrored_zigzag}, "0\nSolutions 1 and 2 are equivalent\n"},
      {{fan, zigzag}, "0\nSolutions 1 and 2 are equivalent\n"},
      {{fan, inner, zigzag}, "0\nSolutions 1 and 3 are equivalent\n"},
      {{inner, fan, other_inner}, "0\nSolutions 1 and 3 are equivalent\n"},
      {{inner, fan, "5 1 5 3 3 1"}, "0\nSolutions 1 and 3 are equivalent\n"},
      {{fan, inner, fan, inner}, "0\nSolutions 1 and 3 are equivalent\n"},
  };
  for (const Case& c : cases) {
    std::string file = File(c.solutions);
    EXPECT_EQ(RunOnBytes("Q04.txt", file), c.output) << file;
    EXPECT_EQ(PlainRunOnBytes("Q04.txt", file), c.output) << file;
  }
}

TEST(EquivalenceTest, SmallSizesHaveOneClass) {
  EXPECT_EQ(RunOnBytes("Q00.txt", "1\n"), "1\nOK\n");
  EXPECT_EQ(RunOnBytes("Q00.txt", "2\n"), "0\nSolutions 1 and 2 are equivalent\n");
  EXPECT_EQ(RunOnBytes("Q00.txt", "2147483647\n"), "0\nSolutions 1 and 2 are equivalent\n");
  EXPECT_EQ(RunOnBytes("Q01.txt", "5\n"), "0\nSolutions 1 and 2 are equivalent\n");
  EXPECT_EQ(RunOnBytes("Q02.txt", "2\n1 3\n2 4\n"), "0\nSolutions 1 and 2 are equivalent\n");
  EXPECT_EQ(RunOnBytes("Q03.txt", "2\n1 3 1 4\n2 5 2 4\n"),
            "0\nSolutions 1 and 2 are equivalent\n");
}

// One triangulation of every class for each n up to 9, each class represented
// by the first triangulation met; the canonical rows come from the plain model.
TEST(EquivalenceTest, OneOfEachClassPassesAndOneMoreIsRejected) {
  const size_t class_counts[] = {1, 1, 1, 1, 2, 2, 4, 6, 11, 17};
  for (int32_t n = 1; n <= 9; ++n) {
    std::map<std::string, std::vector<Triangulation>> classes;
    std::vector<std::string> order;  // the classes in the order first met
    tools::ForEachTriangulation(n, [&](const Triangulation& t) {
      std::vector<triangle> row;
      ASSERT_FALSE(testing::PlainCheckSolution(n, 1, t, row));
      testing::PlainSort(row);
      auto& members = classes[RowText(row)];
      if (members.empty()) order.push_back(RowText(row));
      members.push_back(t);
    });
    ASSERT_EQ(classes.size(), class_counts[n]) << "n = " << n;

    std::vector<std::string> lines;
    for (const std::string& key : order) lines.push_back(tools::SolutionLine(classes[key][0]));
    const std::string name = TaskName(n);
    EXPECT_EQ(RunOnBytes(name, File(lines)), std::to_string(lines.size()) + "\nOK\n") << name;

    // One more member of class c, inserted at position p (1-based).
    for (size_t c = 0; c < order.size(); ++c) {
      const std::vector<Triangulation>& members = classes[order[c]];
      const Triangulation& extra = members.back();
      for (size_t p = 1; p <= lines.size() + 1; ++p) {
        std::vector<std::string> with_extra = lines;
        with_extra.insert(with_extra.begin() + static_cast<ptrdiff_t>(p - 1),
                          tools::SolutionLine(extra));
        size_t representative = c + 1 < p ? c + 1 : c + 2;
        size_t j = std::min(p, representative);
        size_t k = std::max(p, representative);
        std::string expected =
            "0\nSolutions " + std::to_string(j) + " and " + std::to_string(k) + " are equivalent\n";
        EXPECT_EQ(RunOnBytes(name, File(with_extra)), expected)
            << name << " class " << c << " at " << p;
      }
    }
  }
}

TEST(EquivalenceTest, NoPassOnUnreadValues) {
  struct Case {
    std::string bytes;
    std::string output;
  };
  const Case cases[] = {
      // The second solution holds two diagonals; the third would be the first's.
      {"2\n1 3 1 4 1 5\n1 3 3 5", "0\nIn solution 2 diagonal 3 cannot be read\n"},
      {"2\n1 3 1 4 1 5\n1 3 3 5\n", "0\nIn solution 2 diagonal 3 cannot be read\n"},
      {"2\n1 3 1 4 1 5\n1 3 3 5 x 1", "0\nIn solution 2 diagonal 3 cannot be read\n"},
      {"2\n1 3 1 4 1 5\n1 3 3 5 1.5", "0\nIn solution 2 diagonal 3 cannot be read\n"},
      {"2\n1 3 1 4 1 5\n1 3 3 5 99999999999 5", "0\nIn solution 2 diagonal 3 cannot be read\n"},
      {"2\n1 3 1 4 1 5\n1 3 3 5\x1a 1 5", "0\nIn solution 2 diagonal 3 cannot be read\n"},
      // Here the value 5 ends the input and is read; the v left over makes 5-5.
      {"2\n1 3 1 4 1 5\n1 3 3 5 5\x1a 1", "0\nIn solution 2 diagonal 3 is incorrect: 5-5\n"},
      // The first solution read wholly from leftovers of the zero-filled table
      // fails its first check before it could be accepted.
      {"1\n", "0\nIn solution 1 diagonal 1 is incorrect: 0-0\n"},
      // A whole solution missing repeats the last one read.
      {"3\n1 3 1 4 1 5\n1 3 3 5 5 1\n", "0\nSolutions 2 and 3 are equivalent\n"},
      {"3\n1 3 1 4 1 5\n1 3 3 5 5 1", "0\nSolutions 2 and 3 are equivalent\n"},
      // The last number may end the file without a line end.
      {"2\n1 3 1 4 1 5\n1 3 3 5 5 1", "2\nOK\n"},
      {"2\n1 3 1 4 1 5\n1 3 3 5 5 1\x1a", "2\nOK\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOnBytes("Q04.txt", c.bytes), c.output) << c.bytes;
    EXPECT_EQ(PlainRunOnBytes("Q04.txt", c.bytes), c.output) << c.bytes;
  }
}

TEST(EquivalenceTest, NoProperPrefixOfAFilePasses) {
  const std::string file = "2\n1 3 1 4 1 5 1 6\n1 3 3 5 5 1 1 6\n";
  for (size_t len = 0; len < file.size(); ++len) {
    std::string prefix = file.substr(0, len);
    std::string output = RunOnBytes("Q05.txt", prefix);
    EXPECT_EQ(output, PlainRunOnBytes("Q05.txt", prefix)) << "prefix of " << len;
    if (len > 1 && len + 1 < file.size()) {
      EXPECT_EQ(output.substr(0, 2), "0\n") << "prefix of " << len << ": " << output;
    }
  }
  EXPECT_EQ(RunOnBytes("Q05.txt", file), "2\nOK\n");
}

// Random files over small polygons with few classes, so that repeated shapes,
// near-duplicate rows and broken solutions are common, each spoilt in one of
// the ways of the tables below, its solutions first and then its text; the
// checker and the plain model must write the same verdict.
TEST(EquivalenceTest, AgreesWithThePlainModelOnRandomFiles) {
  std::mt19937_64 rng(99);
  auto pick = [&rng](uint64_t k) { return k == 0 ? 0 : rng() % k; };
  auto vertex = [&pick](int32_t n) {
    return 1 + static_cast<int32_t>(pick(static_cast<uint64_t>(n + 2)));
  };
  using Solutions = std::vector<Triangulation>;
  struct SolutionSpoiler {
    std::string what;
    std::function<void(int32_t n, Solutions& solutions, Triangulation& t)> spoil;
  };
  const SolutionSpoiler solution_spoilers[] = {
      {"none", [](int32_t, Solutions&, Triangulation&) {}},
      {"an end moved by one",
       [&](int32_t, Solutions&, Triangulation& t) { t[pick(t.size())].v += 1; }},
      {"no diagonal",
       [&](int32_t n, Solutions&, Triangulation& t) {
         const int32_t v = vertex(n);
         const diag sides[] = {{v, v},         {v, v % (n + 2) + 1}, {1, n + 2},
                               {v, v + n + 1}, {-v, 1 - v},          {2147483647, -2147483647 - 1}};
         t[pick(t.size())] = sides[pick(6)];
       }},
      {"moved ends",
       [&](int32_t n, Solutions&, Triangulation& t) {
         t[pick(t.size())] = {vertex(n), vertex(n)};
       }},
      {"a repeated diagonal",
       [&](int32_t, Solutions&, Triangulation& t) { t[pick(t.size())] = t[pick(t.size())]; }},
      {"an end off the polygon",
       [&](int32_t n, Solutions&, Triangulation& t) {
         t[pick(t.size())].u += (pick(2) != 0 ? 1 : -1) * (n + 2);
       }},
      {"a rotated or mirrored copy of another solution",
       [&](int32_t n, Solutions& solutions, Triangulation& t) {
         const int32_t by = static_cast<int32_t>(pick(static_cast<uint64_t>(n + 2)));
         const bool mirror = pick(2) != 0;
         t = solutions[pick(solutions.size())];
         for (diag& e : t) {
           for (int32_t* end : {&e.u, &e.v}) {
             int32_t w = (*end - 1 + by) % (n + 2);
             *end = (mirror ? (n + 2 - w) % (n + 2) : w) + 1;
           }
         }
       }},
  };
  struct TextSpoiler {
    std::string what;
    std::function<void(std::string& text)> spoil;
  };
  auto at = [&pick](const std::string& text) { return pick(text.size() + 1); };
  const TextSpoiler text_spoilers[] = {
      {"none", [](std::string&) {}},
      {"cut anywhere", [&](std::string& text) { text.resize(at(text)); }},
      {"carriage returns",
       [&](std::string& text) {
         for (int i = 0; i < 5; ++i) text.insert(at(text), "\r");
       }},
      {"other whitespace",
       [&](std::string& text) {
         for (char& c : text)
           if (c == ' ' && pick(3) == 0) c = "\t\v\f"[pick(3)];
       }},
      {"a sign",
       [&](std::string& text) {
         text.insert(text.find(' ', at(text)) + 1, pick(2) != 0 ? "+" : "-");
       }},
      {"leading zeros",
       [&](std::string& text) { text.insert(text.find(' ', at(text)) + 1, "0000000000"); }},
      {"a byte 26", [&](std::string& text) { text.insert(at(text), "\x1a"); }},
      {"a byte that is no text",
       [&](std::string& text) { text.insert(at(text), std::string(1, "x\x80\0."[pick(4)])); }},
      {"a long digit run",
       [&](std::string& text) { text.insert(text.find(' ', at(text)) + 1, "2147483648 "); }},
      {"more solutions announced", [&](std::string& text) { text.insert(text.find('\n'), "1"); }},
  };
  for (int round = 0; round < 10000; ++round) {
    auto n = static_cast<int32_t>(round % 50 == 0 ? 13 + pick(28) : pick(13));
    auto s = static_cast<int32_t>(1 + pick(30));
    Solutions solutions;
    for (int32_t k = 0; k < s; ++k) solutions.push_back(tools::RandomTriangulation(n, rng));
    const SolutionSpoiler& spoiler = solution_spoilers[pick(std::size(solution_spoilers))];
    if (n >= 2) spoiler.spoil(n, solutions, solutions[pick(solutions.size())]);
    std::string file = std::to_string(s) + "\n";
    for (Triangulation& t : solutions) {
      for (diag& e : t) {
        if (rng() % 2 != 0) std::swap(e.u, e.v);
      }
      std::shuffle(t.begin(), t.end(), rng);
      file += tools::SolutionLine(t);
    }
    const TextSpoiler& text_spoiler = text_spoilers[pick(std::size(text_spoilers))];
    text_spoiler.spoil(file);
    const std::string name = TaskName(n);
    ASSERT_EQ(RunOnBytes(name, file), PlainRunOnBytes(name, file))
        << name << ", " << spoiler.what << ", " << text_spoiler.what << "\n"
        << file;
  }
}

}  // namespace
}  // namespace checker
