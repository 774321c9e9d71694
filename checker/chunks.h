// The answer file cut into chunks that can be tokenized apart from each
// other, for runs that spread the reading over several threads.
//
// A chunk is a run of the input's text that ends right after a whitespace
// byte, so that no number spans two chunks: the numbers of the file are the
// numbers of its chunks, one chunk after the other. The cutting applies the
// reader's byte rules exactly as the reader does, block by block (the input
// ends at the first byte 26, every carriage return is dropped), so a chunk
// holds the very text the reader would parse.
//
// Tokenizing a chunk takes only the plain numbers of text_rules.h, between
// whitespace. At the first byte that is neither digit nor whitespace, or at a
// number of ten digits or more, it stops and says where: from there on, the
// exact reader takes over (HandOverSource gives it the text from that point
// on).

#ifndef CHECKER_CHUNKS_H_
#define CHECKER_CHUNKS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/buffer.h"
#include "checker/byte_source.h"
#include "checker/text_rules.h"

namespace checker {

struct Chunk {
  // REQUIRES: block_size > 0.
  explicit Chunk(size_t block_size);

  std::string_view text() const { return {bytes.data(), size}; }

  // The heap a chunk for blocks of `block_size` takes, with its slot in a
  // ring and the allocator's overhead: at least what the constructor
  // allocates, and little more.
  static size_t BytesFor(size_t block_size);

  Buffer<char> bytes;  // room for a block, the longest carry and kPlainPadding
  size_t size = 0;     // the text: bytes[0, size)

  // What Tokenize found: the values of the chunk's plain numbers, in order,
  // and where the plain text stops: `size` when it does not.
  Buffer<int32_t> values;
  size_t tokens = 0;
  size_t plain_end = 0;
};

// Cuts a byte source into chunks, in order.
class ChunkCutter {
 public:
  // The text the cutter starts with, before the source's next bytes: what a
  // reader holds but has not parsed yet. `ended`: the input ended at or
  // before the end of that text (a byte 26, the end of the source, or a read
  // error).
  // REQUIRES: `source` outlives the cutter; block_size > 0.
  ChunkCutter(ByteSource& source, size_t block_size, std::string_view start, bool ended);

  // Fills `chunk` with the next text, up to and including the last
  // whitespace byte of the next block. Returns false, filling nothing, when
  // there is no such text: the input has ended, or a number longer than a
  // chunk can carry is in the way. REQUIRES: !stopped().
  bool Cut(Chunk& chunk);

  // True once Cut has returned false.
  bool stopped() const { return stopped_; }

  // The text that follows the last chunk cut and that the cutter holds: the
  // start of a number, and the text not yet cut (see the constructor).
  std::string_view held() const { return held_; }
  // True when the input ended with the held text, and the source is not to
  // be read again.
  bool ended() const { return ended_; }

  // The longest number start carried from one chunk to the next. A longer
  // run of bytes with no whitespace stops the cutting.
  static constexpr size_t kMaxCarry = 64;

 private:
  ByteSource& source_;
  size_t block_size_;
  std::string held_;
  bool ended_;
  bool stopped_ = false;
};

// Tokenizes `chunk`'s text by the plain rule above (TakePlainNumbers),
// filling its values, tokens and plain_end. It writes those and the
// kPlainPadding bytes after the text, nothing of the text itself.
void Tokenize(Chunk& chunk);

// The rest of an input for the exact reader, once something else has read
// its start: the text of the chunks handed over to it, each from an offset,
// then a last text held in memory, then, unless the input had ended there,
// the bytes of the source. A chunk is freed as soon as its text has been
// read. A run hands over its chunks once they stop, with the cutter's held
// text last; a judge program (judges/judge_input.h), which reads the count
// itself, hands over no chunk, only the count and the text its reader had
// taken in.
class HandOverSource final : public ByteSource {
 public:
  // Makes room for `chunks` chunks, so that handing them over allocates
  // nothing. REQUIRES: `source` outlives this.
  HandOverSource(ByteSource& source, size_t chunks);

  // Hands over the text of `chunk` from `from` on, after the chunks handed
  // over before. REQUIRES: fewer chunks than the room made; nothing read yet.
  void Add(std::unique_ptr<Chunk> chunk, size_t from);
  // The last text, read after the chunks, such as the cutter's held text
  // (ChunkCutter::held, ended). `ended`: the input ended with it, and the
  // source is not read again. REQUIRES: `held` outlives this; nothing read
  // yet.
  void Finish(std::string_view held, bool ended);

  size_t Read(char* buffer, size_t capacity) override;
  bool error() const override { return source_.error(); }
  // The source's, until the input has ended with the last text: a run
  // started on what is handed over reads a pipe on one thread, as it would
  // the whole input.
  bool may_wait() const override { return !ended_ && source_.may_wait(); }

 private:
  ByteSource& source_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<size_t> from_;  // per chunk, where its text is read from
  size_t next_ = 0;           // the chunk being read
  std::string_view held_;
  bool ended_ = false;
};

}  // namespace checker

#endif  // CHECKER_CHUNKS_H_
