#include "checker/byte_source.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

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

TEST(MemorySourceTest, HandsOutAtMostOneChunk) {
  MemorySource source("abcdefg", 3);
  char buffer[16];
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(source.Read(buffer, 2), 2u);
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
}

}  // namespace
}  // namespace checker
