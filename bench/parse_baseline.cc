// parse_baseline FILE: the least that any checker of an answer file has to
// do. Reads the file once in blocks, parses every integer by the checker's
// text rules (carriage returns dropped, byte 26 ends the input, whitespace
// 9-13 and 32, an optional sign and digits) and prints their sum. It keeps no
// state beyond one block, and stops at the first byte that is no part of a
// number or a blank, as the checker's reader does.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: parse_baseline FILE\n", stderr);
    return 2;
  }
  int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  constexpr size_t kBlock = 64 * 1024;
  std::vector<unsigned char> buffer(kBlock);
  // Unsigned, so that a run of digits of any length wraps instead of
  // overflowing.
  uint64_t sum = 0;
  uint64_t value = 0;
  bool negative = false;
  bool in_number = false;
  bool done = false;
  while (!done) {
    ssize_t got = ::read(fd, buffer.data(), kBlock);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got && !done; ++i) {
      unsigned char c = buffer[static_cast<size_t>(i)];
      if (static_cast<unsigned>(c - '0') < 10u) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
        in_number = true;
        continue;
      }
      if (c == 13) continue;
      if (in_number) {
        sum += negative ? 0 - value : value;
        value = 0;
        negative = false;
        in_number = false;
      }
      if (c == ' ' || (c >= 9 && c <= 12)) continue;
      if (c == '-' || c == '+') {
        negative = c == '-';
        continue;
      }
      done = true;  // byte 26, or anything else that no number holds
    }
  }
  if (in_number) sum += negative ? 0 - value : value;
  ::close(fd);
  std::printf("%llu\n", static_cast<unsigned long long>(sum));
  return 0;
}
