// The answer-file reader: turns a byte source into 32-bit integers.
//
// The text rules, which are part of the checker's behaviour:
// - Every carriage-return byte (13) is dropped wherever it stands, also
//   inside a run of digits: the bytes '1', 13, '2' read as 12.
// - The first byte 26 ends the input; nothing after it is looked at.
// - Whitespace and digits are as text_rules.h says.
// - One read skips whitespace, takes one optional '+' or '-', then every
//   decimal digit that follows; the byte that ends the digits is not
//   consumed, so the next read starts with it.
// - The read fails, storing nothing, when no digit follows the optional sign
//   or when the value lies outside -2147483648 ... 2147483647.
// - When the digits run to the end of the input the value is stored and the
//   reader becomes failed.
// - The first failure is final: every later read fails at once.

#ifndef CHECKER_READER_H_
#define CHECKER_READER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "checker/byte_source.h"
#include "checker/records.h"
#include "checker/text_rules.h"

namespace checker {

// Applies the two byte rules to a block of the input as the source delivered
// it, in place: the block ends before the first byte 26, when it holds one
// (and `ended` is set: the input ends there), and every carriage return is
// dropped. Dropping them block by block is the same as dropping them from the
// whole input. Returns the block's new end.
char* CleanBlock(char* begin, char* end, bool& ended);

class Reader {
 public:
  // The reader pulls `block_size` bytes at a time from `source`; its memory
  // is that one block, whatever the size of the input.
  // REQUIRES: `source` outlives the reader; block_size > 0.
  explicit Reader(ByteSource& source, size_t block_size = kDefaultBlockSize);

  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Reads one integer by the rules above. Returns true when it stored a value
  // in `target`; returns false, leaving `target` as it was, when the read
  // failed.
  inline bool ReadInt(int32_t& target);

  // Reads one solution's diagonals into `d`, in file order: u of d[0], v of
  // d[0], u of d[1], and so on. A value that cannot be read leaves its field
  // as it was. Returns 0 when every value was stored, otherwise the 1-based
  // number of the first diagonal with a field that was not.
  int32_t ReadSolution(std::span<diag> d) { return ReadSolution(d, d); }

  // The same, with every field that is not read taken from `previous`
  // instead: the result is as if `previous` had been copied into `d` first,
  // but the copy is only made when a read fails. `previous` may be `d`.
  // REQUIRES: previous.size() == d.size().
  int32_t ReadSolution(std::span<diag> d, std::span<const diag> previous);

  // True once a read has failed or has met the end of the input.
  bool failed() const { return failed_; }

  // The text of the current block that no read has looked at yet, and
  // whether the input ends with it (the source is exhausted, or a byte 26
  // came): with the source's bytes from here on, the rest of the input, for
  // another reader to go on with. The text has had the carriage-return and
  // byte-26 rules applied already.
  std::string_view unparsed_text() const { return {pos_, static_cast<size_t>(end_ - pos_)}; }
  bool input_ended() const { return ended_; }

  // True when the input ended because it could not be read any further (an
  // I/O error), not at its end or at a byte 26. Set as soon as a read needed
  // the bytes that could not be delivered.
  bool read_error() const { return read_error_; }

  static constexpr size_t kDefaultBlockSize = 64 * 1024;

 private:
  // Reads a number without a sign that lies wholly inside the block
  // [p, end) and has one to nine digits, and moves p past it. Otherwise
  // moves p past the whitespace only and returns false, leaving the number
  // to ReadIntSlow.
  static inline bool ParseShort(const char*& p, const char* end, int32_t& target);
  // ReadInt for every case ParseShort leaves: a sign, a number that meets
  // the end of the block, more than nine digits, no digit at all.
  bool ReadIntSlow(int32_t& target);
  // Makes the next block current. Returns false when the input has ended.
  bool Refill();

  ByteSource& source_;
  size_t block_size_;
  // One block and kPlainPadding bytes after its last one, the first of them
  // a sentinel. The sentinel is 0, neither whitespace nor digit, so the
  // scanning loops stop at the end of the block without a bounds test of
  // their own; TakePlainNumbers looks at the rest.
  std::vector<char> buffer_;
  const char* pos_;
  const char* end_;
  bool ended_ = false;  // the source is exhausted or a byte 26 was met
  bool failed_ = false;
  bool read_error_ = false;
};

bool Reader::ParseShort(const char*& p, const char* end, int32_t& target) {
  // Most numbers are short, unsigned and lie wholly inside the current
  // block: then one pass over their bytes reads them, with no bounds test
  // (the sentinel stops every loop at the block's end). (Taking the digits
  // eight bytes at a time was tried: the longer chain of dependent steps
  // from one number's end to the next made it slower.)
  const char* q = p;
  while (IsSpace(*q)) ++q;
  p = q;
  if (!IsDigit(*q)) return false;  // a sign, the block's end, or no number
  const char* const digits = q;
  uint32_t magnitude;
  q = ScanDigits(q, magnitude);
  // A number that meets the block's end may go on in the next block.
  if (q == end || !IsPlainNumber(q - digits)) return false;
  target = static_cast<int32_t>(magnitude);
  p = q;
  return true;
}

bool Reader::ReadInt(int32_t& target) {
  if (failed_) return false;
  if (ParseShort(pos_, end_, target)) return true;
  return ReadIntSlow(target);
}

}  // namespace checker

#endif  // CHECKER_READER_H_
