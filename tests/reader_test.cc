#include "checker/reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "checker/byte_source.h"
#include "checker/text_rules.h"
#include "testing/reference_tokenizer.h"

namespace checker {
namespace {

// Reads `count` integers from `bytes` into one variable that starts at 99 and
// describes each read: the value held afterwards, followed by '!' when the
// read failed. "5 7!" means 5 was read, then a read failed with 7 kept.
std::string Reads(std::string_view bytes, int count, size_t chunk = SIZE_MAX,
                  size_t block = Reader::kDefaultBlockSize) {
  MemorySource source(bytes, chunk);
  Reader reader(source, block);
  int32_t target = 99;
  std::string out;
  for (int i = 0; i < count; ++i) {
    bool stored = reader.ReadInt(target);
    if (!out.empty()) out += ' ';
    out += std::to_string(target);
    if (!stored) out += '!';
  }
  return out;
}

// The same description from the reference tokenizer.
std::string ReferenceReads(std::string_view bytes, int count) {
  testing::ReferenceTokenizer reader(bytes);
  int32_t target = 99;
  std::string out;
  for (int i = 0; i < count; ++i) {
    bool stored = reader.Read(target);
    if (!out.empty()) out += ' ';
    out += std::to_string(target);
    if (!stored) out += '!';
  }
  return out;
}

struct TokenCase {
  std::string bytes;
  std::string reads;  // three reads, described as Reads() does
};

TEST(ReaderTest, TokenRules) {
  using namespace std::string_literals;
  const TokenCase cases[] = {
      {"+5 -0 007", "5 0 7"},
      {"-007", "-7 -7! -7!"},
      {"2147483647 -2147483648 1", "2147483647 -2147483648 1"},
      {"2147483648 5 6", "99! 99! 99!"},
      {"1 -2147483649 6", "1 1! 1!"},
      {"1 99999999999999999999 6", "1 1! 1!"},
      {"00000000000000000000002147483647 1", "2147483647 1 1!"},
      {"-00000000000000000000002147483648", "-2147483648 -2147483648! -2147483648!"},
      {"12abc 5", "12 12! 12!"},
      {"3.5 6", "3 3! 3!"},
      {"0x1F 6", "0 0! 0!"},
      {"- 5 6", "99! 99! 99!"},
      {"+-5 6", "99! 99! 99!"},
      {"--5 6", "99! 99! 99!"},
      {"1 -", "1 1! 1!"},
      {"1 +", "1 1! 1!"},
      {"5-3 1", "5 -3 1"},
      {"1\t2\n3", "1 2 3"},
      {"1\v2\f3", "1 2 3"},
      {"1\r\n2\r 3\r", "1 2 3"},
      {"1\r2 3", "12 3 3!"},
      {"-\r7 1 2", "-7 1 2"},
      {"\r\r\r", "99! 99! 99!"},
      {"1 2\x1a 3", "1 2 2!"},
      {"1 2\x1a", "1 2 2!"},
      {"\x1a 1 2", "99! 99! 99!"},
      {"1 2 3\x1a 4", "1 2 3"},
      {"1\0 2"s, "1 1! 1!"},
      {"\0 1"s, "99! 99! 99!"},
      {"1 \x80 2", "1 1! 1!"},
      {"1 \xff 2", "1 1! 1!"},
      {"1 \xa0 2", "1 1! 1!"},
      {"", "99! 99! 99!"},
      {"   \n\t ", "99! 99! 99!"},
      {"1 2 3", "1 2 3"},
      {"1 2", "1 2 2!"},
      // Ten and eleven digits after the first number, which takes another
      // way through the reader than the first.
      {"1 1000000000 5", "1 1000000000 5"},
      {"1 2147483647 5", "1 2147483647 5"},
      {"1 2147483648 5", "1 1! 1!"},
      {"1 -2147483648 5", "1 -2147483648 5"},
      {"1 -2147483649 5", "1 1! 1!"},
      {"1 +2147483647 5", "1 2147483647 5"},
      {"1 +2147483648 5", "1 1! 1!"},
      {"1 4294967295 5", "1 1! 1!"},
      {"1 4294967296 5", "1 1! 1!"},
      {"1 4294967297 5", "1 1! 1!"},
      {"1 -4294967297 5", "1 1! 1!"},
      {"1 9999999999 5", "1 1! 1!"},
      {"1 0000000007 5", "1 7 5"},
      {"1 -0000000007 5", "1 -7 5"},
      {"1 00000000007 5", "1 7 5"},
      {"1 12345678901 5", "1 1! 1!"},
      {"1 21474836470 5", "1 1! 1!"},
      {"1 999999999 5", "1 999999999 5"},
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(ReferenceReads(c.bytes, 3), c.reads) << "reference, bytes \"" << c.bytes << "\"";
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, SIZE_MAX}) {
      EXPECT_EQ(Reads(c.bytes, 3, chunk), c.reads)
          << "bytes \"" << c.bytes << "\" delivered " << chunk << " at a time";
      if (chunk != SIZE_MAX) {
        EXPECT_EQ(Reads(c.bytes, 3, SIZE_MAX, chunk), c.reads)
            << "bytes \"" << c.bytes << "\" in blocks of " << chunk;
      }
    }
  }
}

// Every byte value between numbers and as the first byte: whitespace
// separates, a carriage return is dropped, byte 26 ends the input, and every
// other byte that is no digit and no sign ends the reading for good.
TEST(ReaderTest, EveryByteValue) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool space = b == 9 || b == 10 || b == 11 || b == 12 || b == 32;
    const bool digit = b >= '0' && b <= '9';
    std::string between = std::string("1") + c + "2 3";
    std::string first = std::string(1, c) + "5 6";
    std::string expected_between;
    std::string expected_first;
    if (space) {
      expected_between = "1 2 3";
      expected_first = "5 6 6!";
    } else if (b == 13) {
      expected_between = "12 3 3!";
      expected_first = "5 6 6!";
    } else if (b == 26) {
      expected_between = "1 1! 1!";
      expected_first = "99! 99! 99!";
    } else if (digit) {
      expected_between = "1" + std::string(1, c) + "2 3 3!";
      expected_first = std::string(b == '0' ? "" : std::string(1, c)) + "5 6 6!";
    } else if (b == '+' || b == '-') {
      expected_between = std::string("1 ") + (b == '-' ? "-2" : "2") + " 3";
      expected_first = std::string(b == '-' ? "-5" : "5") + " 6 6!";
    } else {
      expected_between = "1 1! 1!";
      expected_first = "99! 99! 99!";
    }
    for (size_t chunk : {size_t{1}, SIZE_MAX}) {
      EXPECT_EQ(Reads(between, 3, chunk), expected_between) << "byte " << b << " between numbers";
      EXPECT_EQ(Reads(first, 3, chunk), expected_first) << "byte " << b << " first";
    }
    EXPECT_EQ(ReferenceReads(between, 3), expected_between) << "reference, byte " << b;
    EXPECT_EQ(ReferenceReads(first, 3), expected_first) << "reference, byte " << b;
  }
}

TEST(ReaderTest, DigitsToTheEndStoreTheValueAndFailTheReader) {
  for (std::string bytes : {"42", "  42", "42\x1a junk", "4\r2"}) {
    MemorySource source(bytes);
    Reader reader(source);
    int32_t target = 0;
    EXPECT_TRUE(reader.ReadInt(target)) << bytes;
    EXPECT_EQ(target, 42) << bytes;
    EXPECT_TRUE(reader.failed()) << bytes;
  }

  MemorySource source("42\n");
  Reader reader(source);
  int32_t target = 0;
  EXPECT_TRUE(reader.ReadInt(target));
  EXPECT_FALSE(reader.failed()) << "a line end follows the digits";
}

TEST(ReaderTest, LongInputsNeedOneBlockOfMemory) {
  // A number spread over many blocks, and a run of blanks longer than a block.
  std::string bytes = std::string(100000, '0') + "123" + std::string(200000, ' ') + "-4";
  for (size_t block : {size_t{1}, size_t{7}, size_t{4096}}) {
    EXPECT_EQ(Reads(bytes, 3, SIZE_MAX, block), "123 -4 -4!") << "block " << block;
  }
}

// A simple model of the tokenizer for input made only of digits and blanks.
std::vector<int32_t> ModelTokens(std::string_view text) {
  std::vector<int32_t> values;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\n') {
      ++i;
      continue;
    }
    int32_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      value = value * 10 + (text[i++] - '0');
    values.push_back(value);
  }
  return values;
}

TEST(ReaderTest, EveryPrefixOfAValidFile) {
  const std::string file = "3\n1 3 1 4 1 5\n1 3 3 5 5 1\n2 4 2 5 2 6\n";
  for (size_t len = 0; len <= file.size(); ++len) {
    std::string_view prefix(file.data(), len);
    std::vector<int32_t> expected = ModelTokens(prefix);
    MemorySource source(prefix, 5);
    Reader reader(source, 4);
    for (int32_t value : expected) {
      int32_t target = -1;
      ASSERT_TRUE(reader.ReadInt(target)) << "prefix of " << len;
      EXPECT_EQ(target, value) << "prefix of " << len;
    }
    int32_t target = -1;
    EXPECT_FALSE(reader.ReadInt(target)) << "prefix of " << len;
    EXPECT_EQ(target, -1) << "prefix of " << len;
  }
}

TEST(ReaderTest, SolutionReadsReportTheFirstUnreadDiagonal) {
  struct Case {
    std::string bytes;
    std::vector<diag> before;
    std::vector<diag> after;
    int32_t unread;
  };
  const Case cases[] = {
      {"1 3 1 4 1 5", {{0, 0}, {0, 0}, {0, 0}}, {{1, 3}, {1, 4}, {1, 5}}, 0},
      {"1 3 1 4", {{7, 7}, {8, 8}, {9, 9}}, {{1, 3}, {1, 4}, {9, 9}}, 3},
      {"1 3 1", {{7, 7}, {8, 8}, {9, 9}}, {{1, 3}, {1, 8}, {9, 9}}, 2},
      {"1 x 1 4 1 5", {{7, 7}, {8, 8}, {9, 9}}, {{1, 7}, {8, 8}, {9, 9}}, 1},
      {"", {{7, 7}, {8, 8}, {9, 9}}, {{7, 7}, {8, 8}, {9, 9}}, 1},
  };
  for (const Case& c : cases) {
    // In place, and into other memory with the values not read taken from
    // the previous solution.
    for (bool in_place : {true, false}) {
      MemorySource source(c.bytes);
      Reader reader(source);
      std::vector<diag> d = in_place ? c.before : std::vector<diag>(c.before.size(), {-1, -1});
      EXPECT_EQ(in_place ? reader.ReadSolution(d) : reader.ReadSolution(d, c.before), c.unread)
          << c.bytes;
      for (size_t i = 0; i < d.size(); ++i) {
        EXPECT_EQ(d[i].u, c.after[i].u) << c.bytes << " diagonal " << i + 1 << " " << in_place;
        EXPECT_EQ(d[i].v, c.after[i].v) << c.bytes << " diagonal " << i + 1 << " " << in_place;
      }
    }
  }
}

// Text of the kinds the block tokenizer must tell apart: plain numbers of
// one to nine digits and longer ones, leading zeros, every whitespace byte
// and runs of them, signs, bytes that are neither digit nor whitespace,
// sometimes all plain for long stretches so that numbers cross the 64-byte
// steps. `raw`: carriage returns and bytes 26 too, which a reader drops or
// stops at before it tokenizes.
std::string RandomText(std::mt19937_64& rng, size_t size, bool raw) {
  static const std::vector<std::string> pieces = {
      " ", "\n", "\t",  "\v",        "\f",         "  ",         " \n ",
      "-", "+",  "x",   ".",         "\x80",       "\xff",       std::string(1, '\0'),
      "0", "00", "007", "123456789", "1234567890", "99999999999"};
  std::string text;
  const bool plain = rng() % 3 == 0;
  while (text.size() < size) {
    if (raw && rng() % 200 == 0) {
      text += rng() % 4 == 0 ? "\x1a" : "\r";
    } else if (plain || rng() % 8 != 0) {
      const int digits =
          rng() % 16 == 0 ? 1 + static_cast<int>(rng() % 10) : 1 + static_cast<int>(rng() % 3);
      for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + rng() % 10);
      text += rng() % 9 == 0 ? "\n" : " ";
    } else {
      text += pieces[rng() % pieces.size()];
    }
  }
  return text;
}

// The values the reference tokenizer reads from `text` until it fails.
std::vector<int32_t> ReferenceValues(std::string_view text) {
  testing::ReferenceTokenizer reader(text);
  std::vector<int32_t> values;
  int32_t value = 0;
  while (reader.Read(value)) values.push_back(value);
  return values;
}

// Both ways of classifying bytes agree with the rules, for every byte value
// at every place of the 64.
TEST(PlainNumbersTest, ClassifiesEachByteAsTheRulesSay) {
  std::mt19937_64 rng(29);
  char bytes[64];
  for (int b = 0; b < 256; ++b) {
    for (int at = 0; at < 64; ++at) {
      for (char& c : bytes) c = static_cast<char>(rng());
      bytes[at] = static_cast<char>(b);
      for (const ByteClasses classes : {ClassifyBytes(bytes), ClassifyBytesPortably(bytes)}) {
        for (int i = 0; i < 64; ++i) {
          ASSERT_EQ((classes.digits >> i) & 1, IsDigit(bytes[i]) ? 1u : 0u) << "byte " << b;
          ASSERT_EQ((classes.spaces >> i) & 1, IsSpace(bytes[i]) ? 1u : 0u) << "byte " << b;
        }
      }
    }
  }
}

// What the block tokenizer takes, and where it stops, against the
// reference tokenizer: the numbers it took and then every number the
// reference reads from where it stopped are the numbers of the whole text.
// It stops only where it must: at `want`, at the end, or at a token that is
// no plain number ended by whitespace. The bytes after the text, which it may
// look at, hold anything.
TEST(PlainNumbersTest, TakesWhatTheExactRulesRead) {
  std::mt19937_64 rng(30);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = RandomText(rng, rng() % 300, false);
    std::string buffer = text;
    for (size_t i = 0; i < kPlainPadding; ++i) {
      buffer += rng() % 2 == 0 ? static_cast<char>('0' + rng() % 10) : static_cast<char>(rng());
    }
    const char* const begin = buffer.data();
    const char* const end = begin + text.size();
    const std::vector<int32_t> all = ReferenceValues(std::string_view(begin, text.size()));
    const size_t want = rng() % 4 == 0 ? SIZE_MAX : rng() % 100;
    for (const bool with_values : {true, false}) {
      const char* p = begin;
      std::vector<int32_t> out(std::min<size_t>(want, text.size() / 2 + 1), -1);
      const size_t taken =
          TakePlainNumbers(p, end, out.data(), std::min(want, out.size()), with_values);
      ASSERT_LE(p, end);
      std::vector<int32_t> values(out.begin(), out.begin() + static_cast<ptrdiff_t>(taken));
      const std::vector<int32_t> rest =
          ReferenceValues(std::string_view(p, static_cast<size_t>(end - p)));
      values.insert(values.end(), rest.begin(), rest.end());
      ASSERT_EQ(values, all) << "text \"" << text << "\", from " << p - begin;
      if (taken == std::min(want, out.size())) continue;
      // Stopped early: at the end, or at what is no plain number ended by
      // whitespace inside the text.
      if (p == end) continue;
      ASSERT_FALSE(IsSpace(*p)) << "text \"" << text << "\", at " << p - begin;
      const char* digits_end = p;
      while (digits_end < end && IsDigit(*digits_end)) ++digits_end;
      ASSERT_TRUE(digits_end == p || digits_end == end || !IsSpace(*digits_end) ||
                  !IsPlainNumber(digits_end - p))
          << "text \"" << text << "\", at " << p - begin;
    }
  }
}

// Solutions read from blocks of every size, delivered in pieces of every
// size, value for value and unread diagonal for unread diagonal as the
// reference reads them.
TEST(ReaderTest, SolutionsAsTheReferenceReadsThem) {
  std::mt19937_64 rng(31);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(rng, rng() % 2000, true);
    const size_t diagonals = rng() % 30;
    const size_t block = 1 + rng() % 300;
    const size_t chunk = rng() % 2 == 0 ? SIZE_MAX : 1 + rng() % 100;
    MemorySource source(text, chunk);
    Reader reader(source, block);
    testing::ReferenceTokenizer reference(text);
    std::vector<diag> d(diagonals, {-1, -1});
    std::vector<diag> expected = d;
    for (int k = 0; k < 20; ++k) {
      const int32_t unread = reader.ReadSolution(d);
      ASSERT_EQ(unread, reference.ReadSolution(expected))
          << "solution " << k << " of \"" << text << "\"";
      for (size_t i = 0; i < diagonals; ++i) {
        ASSERT_EQ(d[i].u, expected[i].u) << "solution " << k << " diagonal " << i;
        ASSERT_EQ(d[i].v, expected[i].v) << "solution " << k << " diagonal " << i;
      }
      ASSERT_EQ(reader.failed(), reference.failed());
    }
  }
}

}  // namespace
}  // namespace checker
