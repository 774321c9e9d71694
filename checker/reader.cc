#include "checker/reader.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace checker {

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kEndOfText = 26;

}  // namespace

char* CleanBlock(char* begin, char* end, bool& ended) {
  const auto size = static_cast<size_t>(end - begin);
  if (char* stop = static_cast<char*>(std::memchr(begin, kEndOfText, size))) {
    end = stop;
    ended = true;
  }
  // A block rarely holds a carriage return: memchr finds none and the block
  // is left as it is.
  if (std::memchr(begin, kCarriageReturn, static_cast<size_t>(end - begin)) != nullptr) {
    end = std::remove(begin, end, kCarriageReturn);
  }
  return end;
}

Reader::Reader(ByteSource& source, size_t block_size)
    : source_(source), block_size_(block_size), buffer_(block_size + kPlainPadding, 0) {
  pos_ = end_ = buffer_.data();
}

bool Reader::Refill() {
  while (!ended_) {
    char* begin = buffer_.data();
    size_t got = source_.Read(begin, block_size_);
    if (got == 0) {
      ended_ = true;
      read_error_ = source_.error();
      break;
    }
    char* const end = CleanBlock(begin, begin + got, ended_);
    *end = 0;
    pos_ = begin;
    end_ = end;
    if (begin != end) return true;
  }
  pos_ = end_ = buffer_.data();
  buffer_[0] = 0;
  return false;
}

bool Reader::ReadIntSlow(int32_t& target) {
  for (;;) {
    while (IsSpace(*pos_)) ++pos_;
    if (pos_ != end_) break;
    if (!Refill()) {
      failed_ = true;
      return false;
    }
  }

  bool negative = false;
  if (*pos_ == '+' || *pos_ == '-') {
    negative = *pos_ == '-';
    ++pos_;
    if (pos_ == end_ && !Refill()) {
      failed_ = true;
      return false;
    }
  }

  // The magnitude is kept no larger than 2^31, the largest that fits a
  // negative value; one more digit beyond it already decides the failure,
  // and since a failure is final the rest of the digits need not be looked at.
  constexpr uint64_t kLimit = uint64_t{1} << 31;
  uint64_t magnitude = 0;
  bool any_digit = false;
  bool at_end = false;
  for (;;) {
    while (IsDigit(*pos_)) {
      magnitude = magnitude * 10 + static_cast<uint64_t>(*pos_ - '0');
      if (magnitude > kLimit) {
        failed_ = true;
        return false;
      }
      any_digit = true;
      ++pos_;
    }
    if (pos_ != end_) break;
    if (!Refill()) {
      at_end = true;
      break;
    }
  }

  if (!any_digit || magnitude > kLimit - (negative ? 0 : 1)) {
    failed_ = true;
    return false;
  }
  target = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                    : static_cast<int32_t>(magnitude);
  if (at_end) failed_ = true;
  return true;
}

int32_t Reader::ReadSolution(std::span<diag> d, std::span<const diag> previous) {
  // The values lie in `d` as u of d[0], v of d[0], u of d[1], ..., 32 bits
  // each with nothing between them, so the plain numbers at the front of
  // the block go in at once; the rest, if any, one by one.
  static_assert(sizeof(diag) == 2 * sizeof(int32_t) && std::is_trivially_copyable_v<diag>);
  const size_t fields = 2 * d.size();
  size_t field = failed_ ? 0 : TakePlainNumbers(pos_, end_, d.data(), fields);
  // ReadInt with the block position held in a local across the rest.
  const char* p = pos_;
  auto read = [this, &p](int32_t& target) {
    if (ParseShort(p, end_, target)) return true;
    pos_ = p;
    bool stored = ReadIntSlow(target);
    p = pos_;
    return stored;
  };
  for (; field < fields; ++field) {
    const size_t i = field / 2;
    if (failed_ || !read(field % 2 == 0 ? d[i].u : d[i].v)) {
      // Every later read fails at once: the fields from here on are the
      // previous solution's.
      pos_ = p;
      if (previous.data() != d.data()) {
        if (field % 2 != 0) d[i].v = previous[i].v;
        const auto from = static_cast<ptrdiff_t>(field % 2 == 0 ? i : i + 1);
        std::copy(previous.begin() + from, previous.end(), d.begin() + from);
      }
      return static_cast<int32_t>(i + 1);
    }
  }
  pos_ = p;
  return 0;
}

}  // namespace checker
