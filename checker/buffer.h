// An array of trivial values that are not initialised when it is made, and
// the memory of the index's tables.
//
// A run's rings of chunks and batches are made before the threads that fill
// them start. Zero-filling them there would touch every page on the calling
// thread; left as they are, each page is first touched by the thread that
// fills it, which spreads the cost of mapping fresh memory over the threads.
// Every element is written before it is read.

#ifndef CHECKER_BUFFER_H_
#define CHECKER_BUFFER_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#include "checker/platform.h"

namespace checker {

template <typename T>
class Buffer {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  explicit Buffer(size_t size)
      : data_(static_cast<T*>(::operator new(size * sizeof(T)))), size_(size) {}

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  size_t size() const { return size_; }
  T& operator[](size_t i) { return data_.get()[i]; }
  const T& operator[](size_t i) const { return data_.get()[i]; }

 private:
  struct Free {
    void operator()(T* p) const { ::operator delete(p); }
  };
  std::unique_ptr<T, Free> data_;
  size_t size_;
};

// The memory of one of the index's tables: `bytes` from operator new, or
// from large pages (MapLargePages) where the system gives them.
class TableMemory {
 public:
  enum class Pages { kSmall, kLarge };  // what an index asks for
  enum class Fill { kNone, kZeros };

  // From operator new, zero-filled when asked.
  TableMemory(size_t bytes, Fill fill)
      : data_(static_cast<unsigned char*>(::operator new(bytes))), bytes_(bytes) {
    if (fill == Fill::kZeros) std::memset(data_, 0, bytes);
  }
  // Zero-filled large pages, or nothing when the system gives none.
  // REQUIRES: `bytes` is a nonzero multiple of kLargePageBytes.
  static std::optional<TableMemory> LargePages(size_t bytes) {
    void* const pages = MapLargePages(bytes);
    if (pages == nullptr) return std::nullopt;
    return TableMemory(static_cast<unsigned char*>(pages), bytes);
  }

  TableMemory(TableMemory&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), bytes_(other.bytes_), large_(other.large_) {}
  TableMemory& operator=(TableMemory&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(bytes_, other.bytes_);
    std::swap(large_, other.large_);
    return *this;
  }
  ~TableMemory() {
    if (data_ == nullptr) return;
    if (large_) {
      UnmapLargePages(data_, bytes_);
    } else {
      ::operator delete(data_);
    }
  }

  unsigned char* data() const { return data_; }
  size_t bytes() const { return bytes_; }

 private:
  TableMemory(unsigned char* pages, size_t bytes) : data_(pages), bytes_(bytes), large_(true) {}

  unsigned char* data_;
  size_t bytes_;
  bool large_ = false;
};

}  // namespace checker

#endif  // CHECKER_BUFFER_H_
