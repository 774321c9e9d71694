#include "checker/chunks.h"

#include <algorithm>
#include <cstring>

#include "checker/reader.h"
#include "checker/text_rules.h"

namespace checker {

namespace {

// The position just after the last whitespace byte of [begin, end), or null
// when there is none.
const char* AfterLastSpace(const char* begin, const char* end) {
  for (const char* p = end; p != begin; --p) {
    if (IsSpace(p[-1])) return p;
  }
  return nullptr;
}

}  // namespace

Chunk::Chunk(size_t block_size)
    : bytes(block_size + ChunkCutter::kMaxCarry + kPlainPadding),
      values((block_size + ChunkCutter::kMaxCarry) / 2 + 1) {}

size_t Chunk::BytesFor(size_t block_size) {
  const size_t text = block_size + ChunkCutter::kMaxCarry;
  return text + kPlainPadding + ((text / 2) + 1) * sizeof(int32_t) + 256;
}

ChunkCutter::ChunkCutter(ByteSource& source, size_t block_size, std::string_view start, bool ended)
    : source_(source), block_size_(block_size), ended_(ended) {
  // The held text never outgrows a block and a carry (the start is a
  // reader's block at most), so cutting allocates nothing.
  held_.reserve(std::max(block_size, start.size()) + kMaxCarry + 1);
  held_.assign(start);
}

bool ChunkCutter::Cut(Chunk& chunk) {
  for (;;) {
    // Text given at the start may hold whole numbers and whitespace.
    if (const char* after = AfterLastSpace(held_.data(), held_.data() + held_.size())) {
      chunk.size = static_cast<size_t>(after - held_.data());
      std::memcpy(chunk.bytes.data(), held_.data(), chunk.size);
      held_.erase(0, chunk.size);
      return true;
    }
    if (held_.size() > kMaxCarry || ended_) {
      stopped_ = true;
      return false;
    }

    // The start of a number held, then the next block, which the reader's
    // rules clean as the reader would: to the first byte 26, without
    // carriage returns.
    char* const begin = chunk.bytes.data();
    const size_t carried = held_.size();
    std::memcpy(begin, held_.data(), carried);
    char* const block = begin + carried;
    const size_t got = source_.Read(block, block_size_);
    if (got == 0) {
      ended_ = true;
      stopped_ = true;
      return false;
    }
    char* const end = CleanBlock(block, block + got, ended_);

    const char* after = AfterLastSpace(begin, end);
    if (after == nullptr) {
      held_.assign(begin, static_cast<size_t>(end - begin));  // one number so far, or none
      continue;
    }
    chunk.size = static_cast<size_t>(after - begin);
    held_.assign(after, static_cast<size_t>(end - after));
    return true;
  }
}

void Tokenize(Chunk& chunk) {
  char* const begin = chunk.bytes.data();
  // The padding after the text, which the tokenizer may look at, holds
  // zeros rather than whatever the buffer held.
  std::memset(begin + chunk.size, 0, kPlainPadding);
  const char* p = begin;
  chunk.tokens = TakePlainNumbers(p, begin + chunk.size, chunk.values.data(), chunk.values.size());
  chunk.plain_end = static_cast<size_t>(p - begin);
}

HandOverSource::HandOverSource(ByteSource& source, size_t chunks) : source_(source) {
  chunks_.reserve(chunks);
  from_.reserve(chunks);
}

void HandOverSource::Add(std::unique_ptr<Chunk> chunk, size_t from) {
  chunks_.push_back(std::move(chunk));
  from_.push_back(from);
}

void HandOverSource::Finish(std::string_view held, bool ended) {
  held_ = held;
  ended_ = ended;
}

size_t HandOverSource::Read(char* buffer, size_t capacity) {
  while (next_ < chunks_.size()) {
    const std::string_view text = chunks_[next_]->text().substr(from_[next_]);
    if (!text.empty()) {
      const size_t count = std::min(capacity, text.size());
      std::memcpy(buffer, text.data(), count);
      from_[next_] += count;
      return count;
    }
    chunks_[next_++].reset();
  }
  if (!held_.empty()) {
    const size_t count = std::min(capacity, held_.size());
    std::memcpy(buffer, held_.data(), count);
    held_.remove_prefix(count);
    return count;
  }
  return ended_ ? 0 : source_.Read(buffer, capacity);
}

}  // namespace checker
