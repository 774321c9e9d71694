// How a fuzz input stands for an answer file: its first two bytes are the two
// characters of the name that give the task size, the third says how many
// bytes the source hands out per read (0: all at once), and the rest is the
// file's contents.

#ifndef FUZZ_FUZZ_INPUT_H_
#define FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace checker::fuzzing {

struct FuzzInput {
  std::string name;
  size_t chunk = SIZE_MAX;
  std::string_view contents;
};

inline FuzzInput Decode(const uint8_t* data, size_t size) {
  FuzzInput input;
  const char* bytes = reinterpret_cast<const char*>(data);
  input.name = "Q";
  input.name += size > 0 ? bytes[0] : '0';
  input.name += size > 1 ? bytes[1] : '4';
  input.name += ".txt";
  if (size > 2 && data[2] != 0) input.chunk = data[2];
  input.contents = size > 3 ? std::string_view(bytes + 3, size - 3) : std::string_view();
  return input;
}

}  // namespace checker::fuzzing

#endif  // FUZZ_FUZZ_INPUT_H_
