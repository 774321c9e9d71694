// The byte rules of the answer files' text, in one place for every reader
// of it: the exact reader (reader.h), and the block tokenizer that the
// reader and the chunk tokenizer (chunks.h) take plain text with.
//
// The text these apply to has had its carriage returns dropped and ends at
// its first byte 26 (CleanBlock in reader.h); what is left is read as
// whitespace-separated decimal integers.

#ifndef CHECKER_TEXT_RULES_H_
#define CHECKER_TEXT_RULES_H_

#include <cstddef>
#include <cstdint>

namespace checker {

// Whitespace is exactly the bytes 9, 10, 11, 12, 13 and 32. Every other byte
// (0, other control bytes, 128 to 255) is neither whitespace nor digit.
inline bool IsSpace(char c) {
  // One test for the usual blank and line feed, then the rest of 9 ... 13.
  return static_cast<unsigned char>(c) <= ' ' &&
         (c == ' ' || static_cast<unsigned char>(c - 9) < 5);
}

inline bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// The plain number: one to nine decimal digits, which read the same
// whatever comes before them and always fit a signed 32-bit value. A sign, a
// tenth digit, or any other text is for the exact reader's full rules.
inline constexpr int kMaxPlainDigits = 9;

// Scans the run of digits that starts at `p` and returns its end, with its
// value in `magnitude`: exact for a plain number, wrapped harmlessly on a
// longer run, which is no plain number. REQUIRES: IsDigit(*p); the text
// after p holds a byte that is no digit (such as a 0 after its end) before
// it ends.
inline const char* ScanDigits(const char* p, uint32_t& magnitude) {
  uint32_t value = static_cast<uint32_t>(*p++ - '0');
  while (IsDigit(*p)) value = value * 10 + static_cast<uint32_t>(*p++ - '0');
  magnitude = value;
  return p;
}

// True when a run of `digits` digits, at least one, is a plain number.
inline bool IsPlainNumber(ptrdiff_t digits) {
  return digits <= kMaxPlainDigits;
}

// The bytes after the end of a text that TakePlainNumbers may look at: the
// text's owner keeps them readable and initialised (their values do not
// matter).
inline constexpr size_t kPlainPadding = 80;

// Takes plain numbers from the text [p, end), up to `want` of them, and
// stores their values at `out`, one int32_t after another (written byte by
// byte, so the fields of a table of diag records can receive them). A number
// is taken only when whitespace inside the text follows its digits: then
// every reader of the text reads it the same way, whatever comes after.
// Returns how many it took, with p moved:
// - when it took `want`: to the byte after the last one's digits;
// - otherwise: past the whitespace after the last number taken, to the first
//   byte of what it did not take (a sign, a byte that is neither digit nor
//   whitespace, a number of ten digits or more, a number that meets `end`),
//   or to `end` when only whitespace is left.
// REQUIRES: p <= end; p is at whitespace or at the first digit of a number;
// the kPlainPadding bytes from `end` on are readable; room for `want` values
// at out.
size_t TakePlainNumbers(const char*& p, const char* end, void* out, size_t want);

// Which of the 64 bytes from p are digits and which whitespace, as bits:
// bit i for p[i]. TakePlainNumbers' first step, with SSE2 where the target
// has it and eight bytes at a time in plain integers everywhere; both ways
// are here for a test to compare.
struct ByteClasses {
  uint64_t digits;
  uint64_t spaces;
};
ByteClasses ClassifyBytes(const char* p);
ByteClasses ClassifyBytesPortably(const char* p);

// True where the target has SSE2, with which TakePlainNumbers computes the
// values of short numbers for all the numbers of 64 bytes at once.
#if defined(__SSE2__)
inline constexpr bool kHasRunValues = true;
#else
inline constexpr bool kHasRunValues = false;
#endif

// TakePlainNumbers, with the values of short numbers computed for all at
// once when `with_values` (and the target has SSE2), else each from the
// eight bytes it starts with; both ways are here for a test to compare.
size_t TakePlainNumbers(const char*& p, const char* end, void* out, size_t want, bool with_values);

}  // namespace checker

#endif  // CHECKER_TEXT_RULES_H_
