#include "checker/equivalence.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <exception>
#include <optional>
#include <random>

namespace checker {

uint64_t RandomHashKey() {
  uint64_t key = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  try {
    std::random_device device;
    key ^= (uint64_t{device()} << 32) ^ device();
  } catch (const std::exception&) {
    // No entropy source: the clock alone still differs from run to run.
  }
  return key;
}

ShapeCodes::ShapeCodes(int32_t n, uint64_t key) : vertices_(n + 2) {
  // For a given a, b runs from a up to the largest value that leaves a third
  // arc of at least b: b <= (vertices - a) / 2.
  first_code_.push_back(0);  // a = 0 is no shape
  int32_t code = 0;
  for (int32_t a = 1; 3 * a <= vertices_; ++a) {
    first_code_.push_back(code);
    code += (vertices_ - a) / 2 - a + 1;
  }
  count_ = static_cast<size_t>(code);
  // (a, b) is numbered first_code_[a] + b - a, and b is n + 2 - a less the
  // third arc.
  for (size_t a = 0; a < first_code_.size(); ++a) {
    code_less_b_.push_back(first_code_[a] + vertices_ - 2 * static_cast<int32_t>(a));
  }
  // The weights are the splitmix64 sequence that starts at the key.
  weights_.resize(count_);
  for (size_t c = 0; c < count_; ++c) {
    uint64_t x = key + (c + 1) * 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    weights_[c] = x ^ (x >> 31);
  }
  if (vertices_ > kArcTableLimit && vertices_ <= kArcCodeLimit) {
    const auto side = static_cast<size_t>(vertices_);
    arc_codes_.assign(side * side, 0);  // zeros where no arcs make a triangle
    for (int32_t x = 1; x < vertices_; ++x) {
      for (int32_t y = 1; x + y < vertices_; ++y) {
        arc_codes_[static_cast<size_t>(x) * side + static_cast<size_t>(y)] =
            ComputedCodeOfArcs(x, y);
      }
    }
  }
  if (vertices_ <= kArcTableLimit) {
    arc_tables_ = std::make_unique<ArcTables>();  // zeros where no arcs make a triangle
    for (int32_t x = 1; x < vertices_; ++x) {
      for (int32_t y = 1; x + y < vertices_; ++y) {
        const size_t at = ArcIndex(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        arc_tables_->codes[at] = ComputedCodeOfArcs(x, y);
        arc_tables_->weights[at] = weights_[arc_tables_->codes[at]];
      }
    }
  }
}

size_t ShapeCodes::CountFor(int32_t n) {
  // As the constructor numbers them: for each a, b from a to (n + 2 - a) / 2.
  const int32_t vertices = n + 2;
  size_t count = 0;
  for (int32_t a = 1; 3 * a <= vertices; ++a)
    count += static_cast<size_t>((vertices - a) / 2 - a + 1);
  return count;
}

triangle ShapeCodes::Shape(uint16_t code) const {
  auto after = std::upper_bound(first_code_.begin() + 1, first_code_.end(), int32_t{code});
  int32_t a = static_cast<int32_t>(after - first_code_.begin()) - 1;
  return {a, a + (code - first_code_[static_cast<size_t>(a)])};
}

namespace {

constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kMinSlots = 16;
// With large pages: the blocks that are not carved from slabs, and the
// least table that takes whole large pages.
constexpr size_t kBlocksBeforeSlabs = 4;
constexpr size_t kLargeTableFrom = size_t{1} << 20;

uint64_t RoundUpToLargePages(uint64_t bytes) {
  return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
}

}  // namespace

size_t SolutionIndex::RecordsPerBlock(size_t record_bytes) {
  return std::bit_floor(std::max<size_t>(kBlockBytes / std::max<size_t>(record_bytes, 1), 1));
}

size_t SolutionIndex::SlabBytes(size_t block_bytes) {
  return static_cast<size_t>(RoundUpToLargePages(std::max(block_bytes, kLargePageBytes)));
}

uint64_t SolutionIndex::TableBytes(uint64_t slots, TableMemory::Pages pages) {
  const uint64_t bytes = slots * sizeof(uint64_t);
  if (pages == TableMemory::Pages::kLarge && bytes >= kLargeTableFrom) {
    return RoundUpToLargePages(bytes);
  }
  return bytes;
}

SolutionIndex::SolutionIndex(size_t row_length, size_t codes, TableMemory::Pages pages)
    : row_length_(row_length),
      code_bytes_(CodeBytes(codes)),
      record_bytes_(row_length * code_bytes_),
      records_per_block_shift_(
          static_cast<uint32_t>(std::countr_zero(RecordsPerBlock(record_bytes_)))),
      pages_(pages),
      block_bytes_(RecordsPerBlock(record_bytes_) * record_bytes_),
      slot_memory_(kMinSlots * sizeof(uint64_t), TableMemory::Fill::kZeros),
      slots_(reinterpret_cast<uint64_t*>(slot_memory_.data()), kMinSlots) {}

std::span<const uint16_t> SolutionIndex::Row(uint32_t number) const {
  return {reinterpret_cast<const uint16_t*>(Record(number - 1)), row_length_};
}

void SolutionIndex::CopyRow(uint32_t number, uint16_t* out) const {
  const unsigned char* record = Record(number - 1);
  if (code_bytes_ == 1) {
    std::copy(record, record + row_length_, out);
  } else if (record_bytes_ != 0) {
    std::memcpy(out, record, record_bytes_);
  }
}

bool SolutionIndex::SameCodes(uint32_t index, std::span<const uint16_t> row) {
  sorted_x_.resize(row_length_);
  CopyRow(index + 1, sorted_x_.data());
  if (std::equal(sorted_x_.begin(), sorted_x_.end(), row.begin(), row.end())) return true;
  sorted_y_.assign(row.begin(), row.end());
  std::sort(sorted_x_.begin(), sorted_x_.end());
  std::sort(sorted_y_.begin(), sorted_y_.end());
  return sorted_x_ == sorted_y_;
}

void SolutionIndex::Grow() {
  // Each slot holds all a bigger table needs to place it: 32 bits of the
  // hash. Past 2^32 slots they would not, but the table never gets there:
  // before it is full it holds fewer than 2^32 - 1 rows.
  if (static_cast<uint64_t>(slots_.size()) >= (uint64_t{1} << 32)) return;  // 64-bit targets only
  const size_t count = slots_.size() * 2;
  const uint64_t large = TableBytes(count, pages_);
  std::optional<TableMemory> pages;
  if (large != count * sizeof(uint64_t))
    pages = TableMemory::LargePages(static_cast<size_t>(large));
  TableMemory memory =
      pages ? std::move(*pages) : TableMemory(count * sizeof(uint64_t), TableMemory::Fill::kZeros);
  const std::span<uint64_t> grown(reinterpret_cast<uint64_t*>(memory.data()), count);
  const size_t mask = grown.size() - 1;
  for (const uint64_t slot : slots_) {
    if (slot == 0) continue;
    size_t pos = static_cast<size_t>(slot >> 32) & mask;
    while (grown[pos] != 0) pos = (pos + 1) & mask;
    grown[pos] = slot;
  }
  slot_memory_ = std::move(memory);
  slots_ = grown;
}

void SolutionIndex::AddBlock() {
  // Room first, so that nothing changes when memory runs out, growing as a
  // vector grows (reserve alone would take one more at a time). Records are
  // left uninitialised: every record is written before it is read.
  auto make_room = [](auto& vector) {
    if (vector.size() == vector.capacity()) vector.reserve(std::max<size_t>(8, 2 * vector.size()));
  };
  make_room(blocks_);
  make_room(memory_);
  if (pages_ == TableMemory::Pages::kLarge && block_bytes_ != 0 &&
      blocks_.size() >= kBlocksBeforeSlabs) {
    if (slab_left_ < block_bytes_) {
      // Without large pages, a block at a time as before.
      if (std::optional<TableMemory> slab = TableMemory::LargePages(SlabBytes(block_bytes_))) {
        slab_left_ = slab->bytes();
        memory_.push_back(std::move(*slab));
      }
    }
    if (slab_left_ >= block_bytes_) {
      const TableMemory& slab = memory_.back();
      blocks_.push_back(slab.data() + (slab.bytes() - slab_left_));
      slab_left_ -= block_bytes_;
      return;
    }
  }
  memory_.emplace_back(block_bytes_, TableMemory::Fill::kNone);
  blocks_.push_back(memory_.back().data());
  slab_left_ = 0;
}

uint64_t SolutionIndex::MostBytesFor(uint64_t rows, size_t row_length, size_t codes,
                                     TableMemory::Pages pages) {
  const size_t record_bytes = row_length * CodeBytes(codes);
  const uint64_t records_per_block = RecordsPerBlock(record_bytes);
  const size_t block_bytes = RecordsPerBlock(record_bytes) * record_bytes;
  const uint64_t blocks = rows / records_per_block + 1;
  // Each block is asked of operator new, or carved from a slab that is used
  // up before the next is made, so only the last slab may be partly used.
  uint64_t block_memory = blocks * block_bytes;
  if (pages == TableMemory::Pages::kLarge && block_bytes != 0 && blocks > kBlocksBeforeSlabs) {
    const uint64_t slab_bytes = SlabBytes(block_bytes);
    const uint64_t per_slab = slab_bytes / block_bytes;
    const uint64_t slabs = (blocks - kBlocksBeforeSlabs + per_slab - 1) / per_slab;
    block_memory =
        std::max(block_memory, uint64_t{kBlocksBeforeSlabs} * block_bytes + slabs * slab_bytes);
  }
  // The table is at most three quarters full, so it has fewer than
  // 8 (rows + 1) / 3 + 2 slots; the ones it outgrew add up to no more than
  // that again. With large pages, those of 1 MiB or more are given back as
  // they are outgrown, but may take twice their bytes (1 MiB in 2), and
  // the smaller ones less than 1 MiB in all.
  const uint64_t slots = std::max<uint64_t>(kMinSlots, std::bit_ceil((4 * (rows + 1) + 2) / 3));
  uint64_t bytes = block_memory + blocks * 2 * (sizeof(void*) + sizeof(TableMemory)) +
                   2 * TableBytes(slots, pages);
  // A mapping of large pages takes one large page more while it is made.
  if (pages == TableMemory::Pages::kLarge) bytes += kLargeTableFrom + kLargePageBytes;
  return bytes;
}

bool SolutionIndex::ReachesLargePages(uint64_t rows, size_t row_length, size_t codes) {
  const size_t record_bytes = row_length * CodeBytes(codes);
  const uint64_t blocks = rows / RecordsPerBlock(record_bytes) + 1;
  const uint64_t slots = std::max<uint64_t>(kMinSlots, std::bit_ceil((4 * (rows + 1) + 2) / 3));
  return (record_bytes != 0 && blocks > kBlocksBeforeSlabs) ||
         slots * sizeof(uint64_t) >= kLargeTableFrom;
}

size_t SolutionIndex::MemoryBytes() const {
  size_t bytes = blocks_.capacity() * sizeof(blocks_[0]) + memory_.capacity() * sizeof(memory_[0]) +
                 slot_memory_.bytes();
  for (const TableMemory& memory : memory_) bytes += memory.bytes();
  return bytes;
}

}  // namespace checker
