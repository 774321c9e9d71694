// Triangle shapes in canonical order, and the index of the solutions seen so
// far by their shapes.
//
// Two solutions are equivalent when they are made of the same triangle shapes,
// each shape the same number of times. A solution's canonical row is its
// shapes sorted by a, then b; two solutions are equivalent exactly when their
// canonical rows are equal.

#ifndef CHECKER_EQUIVALENCE_H_
#define CHECKER_EQUIVALENCE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "checker/buffer.h"
#include "checker/records.h"

namespace checker {

// A key for ShapeCodes' row hash, drawn afresh for each run. The weights it
// gives are unknown to whoever writes an answer file, so no file can be made
// whose different rows all land in one slot of the index; the verdict never
// depends on the key, since rows that share a hash are compared exactly.
uint64_t RandomHashKey();

// Numbers every shape a triangle of the polygon of task size n can have,
// 0, 1, 2, ... in canonical order, so that a canonical row is also a sorted
// list of small codes. A shape (a, b) of that polygon has 1 <= a <= b and a
// third arc n + 2 - a - b of at least b; even for the largest task size there
// are fewer than 2^16 of them.
class ShapeCodes {
 public:
  // The row hash's weights come from `key`: RandomHashKey() for a run that
  // reads outside input, any fixed value where runs must repeat exactly.
  // REQUIRES: 0 <= n <= kMaxTaskSize.
  ShapeCodes(int32_t n, uint64_t key);

  // REQUIRES: t is the shape of a triangle of the polygon.
  uint16_t Code(triangle t) const {
    return static_cast<uint16_t>(first_code_[static_cast<size_t>(t.a)] + (t.b - t.a));
  }

  // The code of the triangle with corners p < q < r, given by the arcs of
  // x = q - p and y = r - q sides that two of its sides cut off the
  // boundary: Code(shapeOf(n, p, q, r)). The third arc, n + 2 - x - y, is
  // the last vertex's way round to the first; as in shapeOf, the shortest
  // arc is the shape's a, and b the sum less the shortest and the longest.
  // REQUIRES: x >= 1, y >= 1, x + y <= n + 1.
  uint16_t CodeOfArcs(int32_t x, int32_t y) const {
    if (arc_tables_) {
      return arc_tables_->codes[ArcIndex(static_cast<uint32_t>(x), static_cast<uint32_t>(y))];
    }
    if (!arc_codes_.empty()) return arc_codes_[static_cast<size_t>(x * vertices_ + y)];
    return ComputedCodeOfArcs(x, y);
  }
  // The same, computed.
  uint16_t ComputedCodeOfArcs(int32_t x, int32_t y) const {
    // The smaller and the larger of two values without a branch, which the
    // arcs' random order would mispredict.
    auto smaller = [](int32_t i, int32_t j) { return j + ((i - j) & ((i - j) >> 31)); };
    auto larger = [](int32_t i, int32_t j) { return i - ((i - j) & ((i - j) >> 31)); };
    const int32_t z = vertices_ - x - y;
    const int32_t shortest = smaller(x, smaller(y, z));
    const int32_t longest = larger(x, larger(y, z));
    return static_cast<uint16_t>(code_less_b_[static_cast<size_t>(shortest)] - longest);
  }

  // For polygons of up to kArcTableLimit vertices, tables by the arcs:
  // the code CodeOfArcs(x, y) and its weight, both at ArcIndex(x, y), so
  // that neither waits for the other.
  static constexpr int32_t kArcTableLimit = 64;
  static size_t ArcIndex(uint32_t x, uint32_t y) { return (size_t{x} << 6) | y; }
  struct ArcTables {
    uint16_t codes[kArcTableLimit * kArcTableLimit];
    uint64_t weights[kArcTableLimit * kArcTableLimit];
  };
  // Null for a larger polygon.
  const ArcTables* arc_tables() const { return arc_tables_.get(); }

  // For polygons of up to kArcCodeLimit vertices, the code alone by the
  // arcs: CodeOfArcs(x, y) at arc_codes()[x * (n + 2) + y] (at most 200 KiB,
  // a table the cache holds); empty for a larger polygon.
  static constexpr int32_t kArcCodeLimit = 320;
  const std::vector<uint16_t>& arc_codes() const { return arc_codes_; }

  // The weight of `code` in RowHash. REQUIRES: code < count().
  uint64_t Weight(uint16_t code) const { return weights_[code]; }

  // The shape numbered `code`. REQUIRES: code < count().
  triangle Shape(uint16_t code) const;

  size_t count() const { return count_; }
  // count() for task size n. REQUIRES: 0 <= n <= kMaxTaskSize.
  static size_t CountFor(int32_t n);

  // Replaces `row` with the codes of `triangles` in the same order, and
  // returns RowHash(row). Sorted, the codes are the canonical row.
  // REQUIRES: every triangle is the shape of a triangle of the polygon.
  uint64_t Encode(std::span<const triangle> triangles, std::vector<uint16_t>& row) const {
    row.resize(triangles.size());
    return Encode(triangles, row.data());
  }

  // The same into room for triangles.size() codes at `row`.
  uint64_t Encode(std::span<const triangle> triangles, uint16_t* row) const {
    uint64_t hash = 0;
    for (size_t i = 0; i < triangles.size(); ++i) {
      row[i] = Code(triangles[i]);
      hash += weights_[row[i]];
    }
    return hash;
  }

  // A hash of a row that does not depend on the order of its codes: the sum
  // of a pseudo-random weight per code. Rows with the same codes, each the
  // same number of times, hash alike; others differ but by rare chance.
  // REQUIRES: every code < count().
  uint64_t RowHash(std::span<const uint16_t> row) const {
    uint64_t hash = 0;
    for (uint16_t code : row) hash += weights_[code];
    return hash;
  }

 private:
  int32_t vertices_;
  std::vector<int32_t> first_code_;  // indexed by a: the code of (a, a)
  // Indexed by a: the code of (a, b) is this less the longest arc,
  // n + 2 - a - b.
  std::vector<int32_t> code_less_b_;
  std::unique_ptr<ArcTables> arc_tables_;
  std::vector<uint16_t> arc_codes_;
  size_t count_ = 0;
  std::vector<uint64_t> weights_;  // per code
};

// The rows of the solutions accepted so far, numbered 1, 2, ... in the order
// they were added. A row is a list of shape codes in any order; two rows are
// the same when they hold the same codes, each the same number of times. A
// row is found by its order-free hash (ShapeCodes::RowHash) and then compared
// exactly, so a chance collision of hashes costs time, never a wrong answer.
// Rows are packed into large blocks, one byte a code when every code fits in
// one (two otherwise), so a row costs its codes and its share of the table,
// with no allocation of its own; the table keeps 32 bits of each row's hash,
// enough to place the row in any table up to 2^32 slots, so growing never
// looks at the rows.
//
// Filling fresh memory costs a page fault a page, which on some machines
// (virtual ones above all) is a good part of what a lookup costs. An index
// made with large pages therefore takes, once its first few blocks are
// full, its blocks from slabs of large pages, and a table of 1 MiB or more
// from whole large pages: one fault per 2 MiB where the system backs them
// with huge pages. Its memory then grows in steps of up to 2 MiB.
class SolutionIndex {
 public:
  // Every row has `row_length` codes, each less than `codes` (at most
  // 2^16; ShapeCodes::count()).
  explicit SolutionIndex(size_t row_length, size_t codes = kMostCodes,
                         TableMemory::Pages pages = TableMemory::Pages::kSmall);

  SolutionIndex(const SolutionIndex&) = delete;
  SolutionIndex& operator=(const SolutionIndex&) = delete;

  // Returns the number of the stored row that is the same as `row`. When
  // there is none, stores `row` as number size() + 1 and returns 0. An
  // exception (memory running out) leaves the index holding the same rows
  // as before, so that the call can be made again.
  // REQUIRES: row.size() == row_length, each code less than `codes`; hash
  // is RowHash(row) (or any hash that does not depend on the order of the
  // codes); size() < UINT32_MAX - 1.
  inline uint32_t FindOrAdd(std::span<const uint16_t> row, uint64_t hash);

  // Asks for the memory that FindOrAdd(row, hash) will look at first, so that
  // other work can be done while it arrives. Changes nothing.
  void Prefetch(uint64_t hash) const {
#if defined(__GNUC__)
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
#endif
    (void)hash;
  }

  // The row numbered `number`, 1 <= number <= size(), as it was added:
  // row_length codes at `out`.
  void CopyRow(uint32_t number, uint16_t* out) const;
  // The same in place, for an index that keeps two bytes a code.
  // REQUIRES: `codes` > 256.
  std::span<const uint16_t> Row(uint32_t number) const;

  uint32_t size() const {
    return size_;
  }

  // The bytes held for rows and the table, for benchmarks and tests.
  size_t MemoryBytes() const;

  // The most address space an index of rows of `row_length` codes less
  // than `codes` takes from the system while it grows to `rows` rows: its
  // blocks, and its table with every smaller table it outgrew (which the
  // allocator may not be able to hand out again), the one being copied from
  // included.
  static uint64_t MostBytesFor(uint64_t rows, size_t row_length, size_t codes = kMostCodes,
                               TableMemory::Pages pages = TableMemory::Pages::kSmall);
  // Whether an index made with large pages takes any while it grows to
  // `rows` rows.
  static bool ReachesLargePages(uint64_t rows, size_t row_length, size_t codes = kMostCodes);

  static constexpr size_t kMostCodes = size_t{1} << 16;

 private:
  // The bytes of a code in a record: 1 or 2.
  static size_t CodeBytes(size_t codes) {
    return codes <= 256 ? 1 : 2;
  }
  // The records in a block (a power of two), and the bytes of a slab of
  // large pages that holds blocks of `block_bytes`.
  static size_t RecordsPerBlock(size_t record_bytes);
  static size_t SlabBytes(size_t block_bytes);
  // The bytes of a table of `slots` slots, as its memory is asked for.
  static uint64_t TableBytes(uint64_t slots, TableMemory::Pages pages);
  unsigned char* Record(uint32_t index) const;
  // True when the stored row `index` holds the same codes as `row`, each the
  // same number of times.
  bool SameCodes(uint32_t index, std::span<const uint16_t> row);
  void Grow();
  void AddBlock();

  size_t row_length_;
  size_t code_bytes_;
  size_t record_bytes_;
  uint32_t records_per_block_shift_;  // log2 of the records in a block
  TableMemory::Pages pages_;
  // Blocks of records, each block_bytes_ long, in what memory_ holds: the
  // first blocks one each, later ones (with large pages) carved from slabs,
  // of which the last has slab_left_ bytes not yet carved.
  size_t block_bytes_;
  std::vector<unsigned char*> blocks_;
  std::vector<TableMemory> memory_;
  size_t slab_left_ = 0;
  uint32_t size_ = 0;
  // Open addressing with linear probing, at most three quarters full: a
  // lookup that finds nothing then reads about eight slots on average, one
  // or two cache lines. A slot is 0 when empty, otherwise
  // the low 32 bits of the row's hash in its upper half and the row's number
  // in its lower half. A row's place is its hash less the bits above the
  // table's size, so the 32 bits kept tell it in tables up to 2^32 slots.
  TableMemory slot_memory_;
  std::span<uint64_t> slots_;       // in slot_memory_
  std::vector<uint16_t> sorted_x_;  // SameCodes' scratch
  std::vector<uint16_t> sorted_y_;
};

uint32_t SolutionIndex::FindOrAdd(std::span<const uint16_t> row, uint64_t hash) {
  if ((static_cast<size_t>(size_) + 1) * 4 > slots_.size() * 3) Grow();

  const auto tag = static_cast<uint32_t>(hash);
  const size_t mask = slots_.size() - 1;
  size_t pos = static_cast<size_t>(tag) & mask;
  for (; slots_[pos] != 0; pos = (pos + 1) & mask) {
    const uint64_t slot = slots_[pos];
    if ((slot >> 32) != tag) continue;
    const auto number = static_cast<uint32_t>(slot);
    if (SameCodes(number - 1, row)) return number;
  }

  if ((size_ >> records_per_block_shift_) == blocks_.size()) AddBlock();
  unsigned char* const record = Record(size_);
  if (code_bytes_ == 1) {
    const uint16_t* const codes = row.data();
    for (size_t i = 0; i < row_length_; ++i) record[i] = static_cast<unsigned char>(codes[i]);
  } else if (record_bytes_ != 0) {  // a task of no triangles has empty rows
    std::memcpy(record, row.data(), record_bytes_);
  }
  ++size_;
  slots_[pos] = (uint64_t{tag} << 32) | size_;
  return 0;
}

inline unsigned char* SolutionIndex::Record(uint32_t index) const {
  return blocks_[index >> records_per_block_shift_] +
         (index & ((uint32_t{1} << records_per_block_shift_) - 1)) * record_bytes_;
}

}  // namespace checker

#endif  // CHECKER_EQUIVALENCE_H_
