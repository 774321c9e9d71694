#include "checker/equivalence.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace checker {

bool equal(std::span<const triangle> x, std::span<const triangle> y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!equal(x[i], y[i])) return false;
  }
  return true;
}

void sort(std::span<triangle> row) {
  std::sort(row.begin(), row.end(),
            [](triangle x, triangle y) { return x.a < y.a || (x.a == y.a && x.b < y.b); });
}

ShapeCodes::ShapeCodes(int32_t n) : vertices_(n + 2) {
  // For a given a, b runs from a up to the largest value that leaves a third
  // arc of at least b: b <= (vertices - a) / 2.
  first_code_.push_back(0);  // a = 0 is no shape
  int32_t code = 0;
  for (int32_t a = 1; 3 * a <= vertices_; ++a) {
    first_code_.push_back(code);
    code += (vertices_ - a) / 2 - a + 1;
  }
  count_ = static_cast<size_t>(code);
  counts_.resize(static_cast<size_t>(vertices_ / 2) + 2);
}

triangle ShapeCodes::Shape(uint16_t code) const {
  auto after = std::upper_bound(first_code_.begin() + 1, first_code_.end(), int32_t{code});
  int32_t a = static_cast<int32_t>(after - first_code_.begin()) - 1;
  return {a, a + (code - first_code_[static_cast<size_t>(a)])};
}

void ShapeCodes::CanonicalRow(std::span<const triangle> triangles, std::vector<uint16_t>& row) {
  // Two stable counting passes, by b and then by a; both are at most half
  // the number of vertices, so this is linear where a comparison sort is not.
  const size_t m = triangles.size();
  scratch_.resize(m);
  row.resize(m);
  std::fill(counts_.begin(), counts_.end(), 0);
  for (triangle t : triangles) ++counts_[static_cast<size_t>(t.b)];
  for (size_t v = 1; v < counts_.size(); ++v) counts_[v] += counts_[v - 1];
  for (size_t i = m; i-- > 0;) {
    scratch_[static_cast<size_t>(--counts_[static_cast<size_t>(triangles[i].b)])] = triangles[i];
  }
  std::fill(counts_.begin(), counts_.end(), 0);
  for (triangle t : scratch_) ++counts_[static_cast<size_t>(t.a)];
  for (size_t v = 1; v < counts_.size(); ++v) counts_[v] += counts_[v - 1];
  for (size_t i = m; i-- > 0;) {
    row[static_cast<size_t>(--counts_[static_cast<size_t>(scratch_[i].a)])] = Code(scratch_[i]);
  }
}

namespace {

inline uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

uint64_t HashRow(std::span<const uint16_t> row) {
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ row.size();
  size_t i = 0;
  for (; i + 4 <= row.size(); i += 4) {
    uint64_t word;
    std::memcpy(&word, row.data() + i, sizeof word);
    h = (h ^ word) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  for (; i < row.size(); ++i) tail = (tail << 16) | row[i];
  return Mix(h ^ tail);
}

constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kMinSlots = 16;

}  // namespace

SolutionIndex::SolutionIndex(size_t row_length) : row_length_(row_length) {
  size_t rows = kBlockBytes / (sizeof(uint16_t) * std::max<size_t>(row_length, 1));
  rows_per_block_shift_ = static_cast<uint32_t>(std::bit_width(std::max<size_t>(rows, 1)) - 1);
  slots_.assign(kMinSlots, 0);
}

uint16_t* SolutionIndex::RowData(uint32_t index) const {
  return blocks_[index >> rows_per_block_shift_].get() +
         (index & ((uint32_t{1} << rows_per_block_shift_) - 1)) * row_length_;
}

std::span<const uint16_t> SolutionIndex::Row(uint32_t number) const {
  if (row_length_ == 0) return {};
  return {RowData(number - 1), row_length_};
}

void SolutionIndex::Grow() {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(old.size() * 2, 0);
  const size_t mask = slots_.size() - 1;
  for (uint64_t slot : old) {
    if (slot == 0) continue;
    size_t pos = HashRow(Row(static_cast<uint32_t>(slot))) & mask;
    while (slots_[pos] != 0) pos = (pos + 1) & mask;
    slots_[pos] = slot;
  }
}

uint32_t SolutionIndex::FindOrAdd(std::span<const uint16_t> row) {
  // The table stays at most half full.
  if ((static_cast<size_t>(size_) + 1) * 2 > slots_.size()) Grow();

  const uint64_t hash = HashRow(row);
  const uint64_t tag = hash >> 32;
  const size_t mask = slots_.size() - 1;
  size_t pos = hash & mask;
  for (; slots_[pos] != 0; pos = (pos + 1) & mask) {
    uint64_t slot = slots_[pos];
    if ((slot >> 32) != tag) continue;
    auto number = static_cast<uint32_t>(slot);
    std::span<const uint16_t> stored = Row(number);
    if (std::equal(stored.begin(), stored.end(), row.begin(), row.end())) return number;
  }

  if (row_length_ > 0) {
    if ((size_ >> rows_per_block_shift_) == blocks_.size()) {
      blocks_.push_back(
          std::make_unique_for_overwrite<uint16_t[]>(row_length_ << rows_per_block_shift_));
    }
    std::copy(row.begin(), row.end(), RowData(size_));
  }
  ++size_;
  slots_[pos] = (tag << 32) | size_;
  return 0;
}

size_t SolutionIndex::MemoryBytes() const {
  return blocks_.size() * (row_length_ << rows_per_block_shift_) * sizeof(uint16_t) +
         blocks_.capacity() * sizeof(blocks_[0]) + slots_.capacity() * sizeof(slots_[0]);
}

}  // namespace checker
