#include "checker/byte_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checker/chunks.h"
#include "testing/test_support.h"

namespace checker {
namespace {

TEST(FileSourceTest, ReadsTheWholeFileInPieces) {
  testing::TempDir dir;
  std::string contents(10000, 'x');
  contents += "end";
  std::string path = dir.Write("Q04.txt", contents);
  std::unique_ptr<FileSource> source = FileSource::Open(path);
  ASSERT_NE(source, nullptr);
  std::string read;
  char buffer[777];
  while (size_t got = source->Read(buffer, sizeof buffer)) read.append(buffer, got);
  EXPECT_EQ(read, contents);
}

TEST(FileSourceTest, RefusesMissingFilesAndDirectories) {
  testing::TempDir dir;
  EXPECT_EQ(FileSource::Open(dir.path() + "/missing.txt"), nullptr);
  EXPECT_EQ(FileSource::Open(dir.path()), nullptr);
  EXPECT_EQ(FileSource::Open(""), nullptr);
}

TEST(FileSourceTest, TakesOverAnOpenDescriptor) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "2\n1 3", 5), 5);
  ::close(fds[1]);
  {
    std::unique_ptr<FileSource> source = FileSource::FromDescriptor(fds[0]);
    std::string read;
    char buffer[2];
    while (size_t got = source->Read(buffer, sizeof buffer)) read.append(buffer, got);
    EXPECT_EQ(read, "2\n1 3");
    EXPECT_FALSE(source->error());
  }
  EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1) << "the source closes its descriptor";

  // A directory opens, but reading it fails: that is an error, not the end.
  testing::TempDir dir;
  int fd = ::open(dir.path().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::unique_ptr<FileSource> source = FileSource::FromDescriptor(fd);
  char buffer[16];
  EXPECT_EQ(source->Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(source->error());
}

// A pipe, a FIFO or a terminal may keep a read waiting for bytes; a regular
// file never does. A run reads a source that may wait on the caller's thread
// alone, so that no thread waits for bytes the verdict does not need. Files
// say how many bytes are left, for planning; a pipe cannot tell.
TEST(FileSourceTest, OnlyARegularFileNeverWaits) {
  testing::TempDir dir;
  const std::string path = dir.Write("Q04.txt", "2\n1 3 1 4 1 5\n");
  std::unique_ptr<FileSource> file = FileSource::Open(path);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->may_wait());
  EXPECT_EQ(file->BytesLeft(), 14u);
  char buffer[4];
  ASSERT_EQ(file->Read(buffer, sizeof buffer), 4u);
  EXPECT_EQ(file->BytesLeft(), 10u);
  EXPECT_FALSE(FileSource::FromDescriptor(::open(path.c_str(), O_RDONLY))->may_wait());

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[1]);
  std::unique_ptr<FileSource> pipe = FileSource::FromDescriptor(fds[0]);
  EXPECT_TRUE(pipe->may_wait());
  EXPECT_EQ(pipe->BytesLeft(), UINT64_MAX);

  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR);  // so that opening it to read does not block
  ASSERT_GE(writer, 0);
  std::unique_ptr<FileSource> named = FileSource::Open(fifo);
  ASSERT_NE(named, nullptr);
  EXPECT_TRUE(named->may_wait());
  ::close(writer);
}

TEST(MemorySourceTest, HandsOutAtMostOneChunk) {
  MemorySource source("abcdefg", 3);
  char buffer[16];
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(source.Read(buffer, 2), 2u);
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
}

// A source that says a Read may wait, as a pipe does, and counts its reads.
class WaitingSource final : public ByteSource {
 public:
  explicit WaitingSource(std::string_view bytes) : bytes_(bytes) {}
  size_t Read(char* buffer, size_t capacity) override {
    ++reads_;
    return bytes_.Read(buffer, capacity);
  }
  bool may_wait() const override { return true; }
  int reads() const { return reads_; }

 private:
  MemorySource bytes_;
  int reads_ = 0;
};

std::string ReadAll(ByteSource& source, size_t piece) {
  std::string read;
  std::string buffer(piece, '\0');
  while (size_t got = source.Read(buffer.data(), piece)) read.append(buffer.data(), got);
  return read;
}

// What the pipeline hands its exact reader, and a judge program its checker
// once it has read the count: the chunks' text, the held text, then the
// source's bytes unless the input had ended.
TEST(HandOverSourceTest, ChunksThenTheHeldTextThenTheSource) {
  struct Case {
    std::string label;
    std::vector<std::pair<std::string, size_t>> chunks;  // text, read from
    std::string held;
    bool ended;
    std::string expected;
    bool may_wait;  // before the first Read
  };
  const Case cases[] = {
      {"a judge's count and the rest", {}, "12 3", false, "12 34 5\n", true},
      {"a judge's output that ended", {}, "12 3", true, "12 3", false},
      {"nothing held", {}, "", false, "4 5\n", true},
      {"chunks from offsets", {{"1 2 ", 2}, {"3 4 ", 0}}, "5", false, "2 3 4 54 5\n", true},
      {"chunks, ended", {{"1 2 ", 4}, {"3 ", 1}}, "", true, " ", false},
  };
  for (const Case& c : cases) {
    for (size_t piece : {size_t{1}, size_t{3}, size_t{4096}}) {
      WaitingSource source("4 5\n");
      HandOverSource hand_over(source, c.chunks.size());
      for (const auto& [text, from] : c.chunks) {
        auto chunk = std::make_unique<Chunk>(64);
        text.copy(chunk->bytes.data(), text.size());
        chunk->size = text.size();
        hand_over.Add(std::move(chunk), from);
      }
      hand_over.Finish(c.held, c.ended);
      EXPECT_EQ(hand_over.may_wait(), c.may_wait) << c.label;
      EXPECT_EQ(ReadAll(hand_over, piece), c.expected) << c.label << ", " << piece;
      EXPECT_FALSE(hand_over.error()) << c.label;
      if (c.ended) {
        EXPECT_EQ(source.reads(), 0) << c.label << ": the source is not read again";
      }
    }
  }
}

}  // namespace
}  // namespace checker
