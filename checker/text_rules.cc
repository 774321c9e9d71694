#include "checker/text_rules.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace checker {

namespace {

constexpr uint64_t kEachByte = 0x0101010101010101;
constexpr uint64_t kHighBits = kEachByte * 0x80;
constexpr uint64_t kLowBits = kEachByte * 0x7f;

// Eight bytes of text, the first in the lowest byte whatever the target's
// byte order.
uint64_t LoadEight(const char* p) {
  unsigned char bytes[8];
  std::memcpy(bytes, p, 8);
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t w;
    std::memcpy(&w, bytes, 8);
    return w;
  } else {
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i) w = (w << 8) | bytes[i];
    return w;
  }
}

// Per byte of w, bit 7 set where the byte is a digit. Each byte's sums stay
// below 256, so no byte carries into the next.
uint64_t DigitFlags(uint64_t w) {
  const uint64_t x = w ^ (kEachByte * '0');  // a digit becomes its value, 0 ... 9
  const uint64_t ten_or_more = ((x & kLowBits) + kEachByte * (0x80 - 10)) | x;
  return ~ten_or_more & kHighBits;
}

// Per byte of w, bit 7 set where the byte is whitespace: 9 ... 13, or 32.
uint64_t SpaceFlags(uint64_t w) {
  const uint64_t low = w & kLowBits;
  const uint64_t nine_or_more = low + kEachByte * (0x80 - 9);
  const uint64_t fourteen_or_more = low + kEachByte * (0x80 - 14);
  const uint64_t x = w ^ (kEachByte * ' ');  // a blank becomes 0
  const uint64_t not_blank = ((x & kLowBits) + kLowBits) | x;
  return ((nine_or_more & ~fourteen_or_more) | ~not_blank) & ~w & kHighBits;
}

// Bit 7 of byte i of `flags` as bit i of the result. The multiplier puts
// each byte's bit at its own place in the top byte, and no two products
// meet, so nothing carries.
uint64_t GatherFlags(uint64_t flags) {
  return ((flags >> 7) * 0x0102040810204080) >> 56;
}

// The value of the first `length` (1 ... 8) digits of w, eight bytes of text
// as LoadEight gives them. The digits go to the top of the word, the first
// the most significant, and three multiplications join them in pairs, then
// fours, then eights; no partial sum outgrows its lane.
uint32_t ValueOfDigits(uint64_t w, int length) {
  uint64_t x = (w ^ (kEachByte * '0')) << (64 - 8 * length);
  x = ((x * uint64_t{(10 << 8) + 1}) >> 8) & 0x00FF00FF00FF00FF;
  x = ((x * uint64_t{(100 << 16) + 1}) >> 16) & 0x0000FFFF0000FFFF;
  return static_cast<uint32_t>((x * ((uint64_t{10000} << 32) + 1)) >> 32);
}

// The lowest and the highest set bit of a word that has one.
inline int LowestBit(uint64_t nonzero) {
#if defined(__GNUC__)
  return __builtin_ctzll(nonzero);
#else
  return std::countr_zero(nonzero);
#endif
}
inline int HighestBit(uint64_t nonzero) {
#if defined(__GNUC__)
  return __builtin_clzll(nonzero) ^ 63;
#else
  return 63 - std::countl_zero(nonzero);
#endif
}

#if defined(__SSE2__)
// 64 bytes of text in four registers, with their digit flags (all ones
// where a byte is a digit) and their classes.
struct Window {
  __m128i bytes[4];
  __m128i digit_flags[4];
  ByteClasses classes;
};

inline Window LoadWindow(const char* p) {
  // SSE2 compares signed bytes: adding 128 - '0' moves the digits to -128
  // ... -119, below every other byte, and adding 128 - 9 does the same for
  // the bytes 9 ... 13.
  const __m128i digit_shift = _mm_set1_epi8(static_cast<char>(0x80 - '0'));
  const __m128i digit_limit = _mm_set1_epi8(static_cast<char>(-128 + 10));
  const __m128i space_shift = _mm_set1_epi8(static_cast<char>(0x80 - 9));
  const __m128i space_limit = _mm_set1_epi8(static_cast<char>(-128 + 5));
  const __m128i blank = _mm_set1_epi8(' ');
  Window w;
  w.classes = {0, 0};
  for (int i = 0; i < 4; ++i) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i digits = _mm_cmplt_epi8(_mm_add_epi8(b, digit_shift), digit_limit);
    const __m128i spaces = _mm_or_si128(_mm_cmplt_epi8(_mm_add_epi8(b, space_shift), space_limit),
                                        _mm_cmpeq_epi8(b, blank));
    w.bytes[i] = b;
    w.digit_flags[i] = digits;
    w.classes.digits |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(digits))} << (16 * i);
    w.classes.spaces |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(spaces))} << (16 * i);
  }
  return w;
}

// Each byte's digit value, 0 where no digit.
inline __m128i DigitValues(const Window& w, int i) {
  return _mm_and_si128(_mm_sub_epi8(w.bytes[i], _mm_set1_epi8('0')), w.digit_flags[i]);
}

// A register's bytes moved `by` places up, the places freed filled from the
// top of `before` (the previous 16 bytes).
template <int kBy>
inline __m128i ShiftedIn(__m128i x, __m128i before) {
  return _mm_or_si128(_mm_slli_si128(x, kBy), _mm_srli_si128(before, 16 - kBy));
}

// The value of every run of one or two digits, at the byte after its last
// digit: values[i + 1] for the run that ends at byte i. (A longer run's
// entries are of no use.) Ones plus ten times the digit before: at most 99,
// and a digit shifted left by three stays in its byte.
inline void ValuesOfShortRuns(const Window& w, unsigned char* values) {
  __m128i before = _mm_setzero_si128();  // no digits before the window
  for (int i = 0; i < 4; ++i) {
    const __m128i digit = DigitValues(w, i);
    const __m128i tens = ShiftedIn<1>(digit, before);
    const __m128i value =
        _mm_add_epi8(digit, _mm_add_epi8(_mm_slli_epi16(tens, 3), _mm_add_epi8(tens, tens)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 16 * i + 1), value);
    before = digit;
  }
}

// The same for runs of up to three digits, in 16 bits: the hundreds count
// where the byte before the tens is a digit too.
inline void ValuesOfShortRuns(const Window& w, uint16_t* values) {
  const __m128i none = _mm_setzero_si128();
  const __m128i hundred = _mm_set1_epi16(100);
  __m128i before = none;
  __m128i before_flags = none;
  for (int i = 0; i < 4; ++i) {
    const __m128i digit = DigitValues(w, i);
    const __m128i tens = ShiftedIn<1>(digit, before);
    const __m128i low =
        _mm_add_epi8(digit, _mm_add_epi8(_mm_slli_epi16(tens, 3), _mm_add_epi8(tens, tens)));
    const __m128i high =
        _mm_and_si128(ShiftedIn<2>(digit, before), ShiftedIn<1>(w.digit_flags[i], before_flags));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 16 * i + 1),
                     _mm_add_epi16(_mm_unpacklo_epi8(low, none),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(high, none), hundred)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 16 * i + 9),
                     _mm_add_epi16(_mm_unpackhi_epi8(low, none),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(high, none), hundred)));
    before = digit;
    before_flags = w.digit_flags[i];
  }
}
#endif

}  // namespace

ByteClasses ClassifyBytesPortably(const char* p) {
  ByteClasses classes{0, 0};
  for (int i = 0; i < 8; ++i) {
    const uint64_t w = LoadEight(p + 8 * i);
    classes.digits |= GatherFlags(DigitFlags(w)) << (8 * i);
    classes.spaces |= GatherFlags(SpaceFlags(w)) << (8 * i);
  }
  return classes;
}

ByteClasses ClassifyBytes(const char* p) {
#if defined(__SSE2__)
  return LoadWindow(p).classes;
#else
  return ClassifyBytesPortably(p);
#endif
}

size_t TakePlainNumbers(const char*& p, const char* end, void* out, size_t want) {
  return TakePlainNumbers(p, end, out, want, kHasRunValues);
}

size_t TakePlainNumbers(const char*& p, const char* end, void* out, size_t want, bool with_values) {
  // The text is taken 64 bytes at a time: the classes of all its bytes at
  // once, then every number that starts and ends in those bytes, its place
  // and length from the bits. With SSE2, when no run of digits there is
  // longer than three, every number's value waits, computed for all at
  // once, at the byte after it, in 8 bits when no run is longer than two;
  // otherwise (and without SSE2) each comes from one load of eight bytes.
  // Either way the numbers' values do not depend on each other, so the work
  // of several overlaps. A number that runs on past the 64 bytes begins the
  // next window.
  char* const values = static_cast<char*>(out);
  const char* base = p;
  size_t taken = 0;
  if (want == 0) return 0;
  auto store = [values, &taken](uint32_t value) {
    const auto stored = static_cast<int32_t>(value);
    std::memcpy(values + taken * sizeof stored, &stored, sizeof stored);
    ++taken;
  };
#if defined(__SSE2__)
  alignas(16) unsigned char values8[80];
  alignas(16) uint16_t values16[80];
#else
  (void)with_values;  // no way to compute them all at once here
#endif
  for (;;) {
    const auto room = static_cast<size_t>(end - base);
    if (room == 0) {
      p = end;
      return taken;
    }
#if defined(__SSE2__)
    const Window window = LoadWindow(base);
    const ByteClasses classes = window.classes;
#else
    const ByteClasses classes = ClassifyBytesPortably(base);
#endif
    const uint64_t inside = room >= 64 ? ~uint64_t{0} : (uint64_t{1} << room) - 1;
    // Bytes that are neither digit nor whitespace, and every byte from
    // `end` on: nothing at or after the first of them is taken.
    const uint64_t other = ~((classes.digits | classes.spaces) & inside);
    const uint64_t before_other = (other & (0 - other)) - 1;
    const uint64_t digits = classes.digits & before_other;
    uint64_t starts = digits & ~(digits << 1);
    uint64_t ends = classes.spaces & (digits << 1) & before_other;  // whitespace after a digit
    // Starts and ends alternate, so the last start has no end after it
    // exactly when the highest start is above the highest end: then its
    // number goes on past these bytes, or something else ends it.
    const bool open = starts > ends;
    const uint64_t two = digits & (digits << 1);
    const uint64_t three = two & (digits << 2);
#if defined(__SSE2__)
    if (with_values && (three & (digits << 3)) == 0) {
      if (three == 0) {
        ValuesOfShortRuns(window, values8);
        for (; ends != 0; ends &= ends - 1) {
          const int stop = LowestBit(ends);
          store(values8[stop]);
          if (taken == want) {
            p = base + stop;
            return taken;
          }
        }
      } else {
        ValuesOfShortRuns(window, values16);
        for (; ends != 0; ends &= ends - 1) {
          const int stop = LowestBit(ends);
          store(values16[stop]);
          if (taken == want) {
            p = base + stop;
            return taken;
          }
        }
      }
      ends = 0;
    }
#else
    (void)three;
#endif
    // The k-th end closes the k-th start.
    for (; ends != 0; ends &= ends - 1, starts &= starts - 1) {
      const int start = LowestBit(starts);
      const int stop = LowestBit(ends);
      const int length = stop - start;
      if (!IsPlainNumber(length)) {
        p = base + start;
        return taken;
      }
      const char* const digit = base + start;
      uint32_t value = ValueOfDigits(LoadEight(digit), length < 8 ? length : 8);
      if (length > 8) value = value * 10 + static_cast<uint32_t>(digit[8] - '0');
      store(value);
      if (taken == want) {
        p = base + stop;
        return taken;
      }
    }
    if (open) {
      const int start = HighestBit(starts);
      if (before_other != ~uint64_t{0} || !IsPlainNumber(64 - start)) {
        p = base + start;
        return taken;
      }
      base += start;
      continue;
    }
    if (before_other != ~uint64_t{0}) {
      p = base + LowestBit(other);
      return taken;
    }
    base += 64;
  }
}

}  // namespace checker
