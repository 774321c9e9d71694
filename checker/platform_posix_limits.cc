// What limits this process on a POSIX system (platform.h): the available
// memory, the CPUs, the address space, the memory of its control groups and
// its CPU time.
//
// Everything here allocates nothing: files are read with open and read into
// buffers on the stack, and paths are built there too. A run asks these
// questions only when it considers threads, and a run that considers them
// and starts none must make exactly the allocations, in the same order, of a
// run that never asked; otherwise the two would run out of memory at
// different points under the same limit. The stack they take is a few KiB,
// well inside what the system maps for the main thread from the start.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>

#include "checker/platform.h"

namespace checker {

namespace {

// A path built on the stack. A path that does not fit is marked so, and
// every file under it then fails to open.
class Path {
 public:
  Path() = default;
  Path(std::string_view root, std::string_view rest) {
    Append(root);
    Append(rest);
  }

  void Append(std::string_view part) {
    if (part.size() >= sizeof text_ - size_) {
      fits_ = false;
      return;
    }
    for (const char c : part) text_[size_++] = c;
    text_[size_] = '\0';
  }
  // Drops everything from the last '/' on; false when there is none.
  bool DropLast() {
    std::string_view here = view();
    const size_t slash = here.rfind('/');
    if (slash == std::string_view::npos) return false;
    size_ = slash;
    text_[size_] = '\0';
    return true;
  }

  const char* c_str() const { return fits_ ? text_ : ""; }
  std::string_view view() const { return {text_, size_}; }
  size_t size() const { return size_; }

 private:
  char text_[1024] = {};
  size_t size_ = 0;
  bool fits_ = true;
};

int OpenForReading(const char* path) {
  if (*path == '\0') return -1;
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads what `fd` has, up to what `buffer` holds; the bytes read, or -1.
ssize_t ReadAll(int fd, char* buffer, size_t capacity) {
  size_t size = 0;
  while (size < capacity) {
    const ssize_t got = ::read(fd, buffer + size, capacity - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    size += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(size);
}

// The start of the file at `path`, as much of it as `buffer` holds; false
// when it cannot be read. /proc's and the control groups' small files are
// read whole this way.
bool ReadStart(const char* path, char* buffer, size_t capacity, std::string_view& text) {
  const int fd = OpenForReading(path);
  if (fd < 0) return false;
  const ssize_t size = ReadAll(fd, buffer, capacity);
  ::close(fd);
  if (size < 0) return false;
  text = {buffer, static_cast<size_t>(size)};
  return true;
}

// The line of `text` that starts at `from`, without its line feed; `from`
// moves past it.
std::string_view NextLine(std::string_view text, size_t& from) {
  const size_t end = std::min(text.find('\n', from), text.size());
  const std::string_view line = text.substr(from, end - from);
  from = end + 1;
  return line;
}

// The next field of `line` separated by `separator`, from `from` on.
std::string_view NextField(std::string_view line, size_t& from, char separator = ' ') {
  if (from > line.size()) return {};
  const size_t end = std::min(line.find(separator, from), line.size());
  const std::string_view field = line.substr(from, end - from);
  from = end + 1;
  return field;
}

// True when the comma-separated `list` holds `item`.
bool ListHolds(std::string_view list, std::string_view item) {
  size_t from = 0;
  while (from <= list.size()) {
    if (NextField(list, from, ',') == item) return true;
  }
  return false;
}

// A decimal number that starts `text` (after blanks), ending at a blank, a
// line end or the end of the text; false when there is none or it does not
// fit.
bool ParseNumber(std::string_view text, uint64_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t first = i;
  value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return i > first && (i == text.size() || text[i] == ' ' || text[i] == '\n');
}

// Reads the lines of a file of any length through a buffer on the stack; a
// line longer than the buffer is skipped whole.
class LineFile {
 public:
  explicit LineFile(const char* path) : fd_(OpenForReading(path)) {}
  ~LineFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  bool open() const { return fd_ >= 0; }

  // The next line, without its line feed; false at the end or an error.
  bool Next(std::string_view& line) {
    bool skipping = false;
    for (;;) {
      const size_t end = std::string_view(buffer_ + start_, size_ - start_).find('\n');
      if (end != std::string_view::npos) {
        line = {buffer_ + start_, end};
        start_ += end + 1;
        if (!skipping) return true;
        skipping = false;
        continue;
      }
      // No whole line in the buffer: keep its tail, or drop it when it
      // fills the buffer alone, and read more.
      if (start_ == 0 && size_ == sizeof buffer_) {
        skipping = true;
        size_ = 0;
      }
      std::copy(buffer_ + start_, buffer_ + size_, buffer_);
      size_ -= start_;
      start_ = 0;
      if (fd_ < 0 || ended_) return false;
      const ssize_t got = ReadAll(fd_, buffer_ + size_, sizeof buffer_ - size_);
      if (got <= 0) {
        // A last line without a line feed still counts.
        ended_ = true;
        if (got < 0 || size_ == 0 || skipping) return false;
        line = {buffer_, size_};
        start_ = size_;
        return true;
      }
      size_ += static_cast<size_t>(got);
    }
  }

 private:
  int fd_;
  char buffer_[2048];
  size_t start_ = 0;
  size_t size_ = 0;
  bool ended_ = false;
};

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

// `field` with mountinfo's octal escapes (a blank is \040) replaced, written
// to `out`.
std::string_view Unescape(std::string_view field, char* out, size_t capacity) {
  size_t size = 0;
  for (size_t i = 0; i < field.size() && size < capacity; ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      out[size++] = static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
      i += 3;
    } else {
      out[size++] = field[i];
    }
  }
  return {out, size};
}

// The soft limit on `resource`, SIZE_MAX when there is none.
size_t Limit(int resource) {
  struct rlimit limit;
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  return static_cast<size_t>(std::min<rlim_t>(limit.rlim_cur, SIZE_MAX));
}

size_t Left(size_t limit, size_t used) {
  return limit == SIZE_MAX ? SIZE_MAX : limit - std::min(limit, used);
}

// A control group's own limit and use, from the files its version names;
// SIZE_MAX when it sets no limit or its files cannot be read. A use that
// cannot be read counts half the limit as taken.
size_t GroupLeft(const Path& group, bool v2) {
  char buffer[64];
  std::string_view text;
  const Path limit_path(group.view(), v2 ? "/memory.max" : "/memory.limit_in_bytes");
  if (!ReadStart(limit_path.c_str(), buffer, sizeof buffer, text)) return SIZE_MAX;
  uint64_t limit = 0;
  // "max" in version 2; version 1 writes "no limit" as a number near 2^63.
  if (!ParseNumber(text, limit) || limit >= (uint64_t{1} << 62)) return SIZE_MAX;
  const auto bound = static_cast<size_t>(std::min<uint64_t>(limit, SIZE_MAX - 1));
  const Path usage_path(group.view(), v2 ? "/memory.current" : "/memory.usage_in_bytes");
  uint64_t usage = 0;
  if (!ReadStart(usage_path.c_str(), buffer, sizeof buffer, text) || !ParseNumber(text, usage)) {
    return Left(bound, bound / 2);
  }
  return Left(bound, static_cast<size_t>(std::min<uint64_t>(usage, SIZE_MAX)));
}

// The least memory left by the groups from `group` up to the hierarchy's
// mount point (which is `mount` characters of it): a group's limit holds
// for every group below it.
size_t HierarchyLeft(Path& group, size_t mount, bool v2) {
  size_t left = SIZE_MAX;
  for (;;) {
    left = std::min(left, GroupLeft(group, v2));
    if (group.size() <= mount || !group.DropLast() || group.size() < mount) return left;
  }
}

}  // namespace

size_t AvailableMemory(std::string_view root) {
  const Path path(root, "/proc/meminfo");
  char buffer[4096];
  std::string_view text;
  if (!ReadStart(path.c_str(), buffer, sizeof buffer, text)) return SIZE_MAX;
  constexpr std::string_view kKey = "MemAvailable:";
  for (size_t from = 0; from < text.size();) {
    const std::string_view line = NextLine(text, from);
    uint64_t kib = 0;
    if (line.starts_with(kKey) && ParseNumber(line.substr(kKey.size()), kib) &&
        kib <= SIZE_MAX / 1024) {
      return static_cast<size_t>(kib) * 1024;
    }
  }
  return SIZE_MAX;
}

int AvailableCpus() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

size_t AddressSpaceLeft(std::string_view root) {
  const size_t as_limit = Limit(RLIMIT_AS);
  const size_t data_limit = Limit(RLIMIT_DATA);
  if (as_limit == SIZE_MAX && data_limit == SIZE_MAX) return SIZE_MAX;
  // What is mapped now, in pages: the whole address space, then (the sixth
  // field) the data and the stack, which RLIMIT_DATA counts.
  const Path path(root, "/proc/self/statm");
  char buffer[256];
  std::string_view text;
  uint64_t pages = 0;
  uint64_t data_pages = 0;
  bool read = ReadStart(path.c_str(), buffer, sizeof buffer, text);
  size_t from = 0;
  for (int field = 0; read && field < 6; ++field) {
    const std::string_view value = NextField(text, from);
    if (field == 0) read = ParseNumber(value, pages);
    if (field == 5) read = ParseNumber(value, data_pages);
  }
  if (!read) {
    // Nothing tells what is in use: count half of each limit as taken.
    return std::min(Left(as_limit, as_limit / 2), Left(data_limit, data_limit / 2));
  }
  const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  const auto bytes = [page](uint64_t count) {
    return static_cast<size_t>(std::min<uint64_t>(count, SIZE_MAX / page) * page);
  };
  return std::min(Left(as_limit, bytes(pages)), Left(data_limit, bytes(data_pages)));
}

size_t ControlGroupMemoryLeft(std::string_view root) {
  // The process's groups: "0::PATH" in version 2, "ID:memory,...:PATH" for
  // version 1's memory hierarchy.
  char groups_buffer[2048];
  std::string_view groups;
  const Path groups_path(root, "/proc/self/cgroup");
  if (!ReadStart(groups_path.c_str(), groups_buffer, sizeof groups_buffer, groups)) {
    return SIZE_MAX;
  }
  std::string_view v1_group;
  std::string_view v2_group;
  for (size_t from = 0; from < groups.size();) {
    const std::string_view line = NextLine(groups, from);
    size_t field = 0;
    const std::string_view id = NextField(line, field, ':');
    const std::string_view controllers = NextField(line, field, ':');
    if (field > line.size()) continue;
    const std::string_view group = line.substr(field);
    if (id == "0" && controllers.empty()) v2_group = group;
    if (ListHolds(controllers, "memory")) v1_group = group;
  }
  if (v1_group.empty() && v2_group.empty()) return SIZE_MAX;

  // Where each hierarchy is mounted: in mountinfo, the fields are an id, the
  // parent's, the device, the group the mount shows at its top, the mount
  // point, its options, optional fields up to "-", then the file system's
  // type, its source and its own options.
  const Path mounts_path(root, "/proc/self/mountinfo");
  LineFile mounts(mounts_path.c_str());
  size_t left = SIZE_MAX;
  bool v1_seen = false;
  bool v2_seen = false;
  std::string_view line;
  while (mounts.open() && mounts.Next(line)) {
    size_t field = 0;
    std::string_view parts[5];
    for (std::string_view& part : parts) part = NextField(line, field);
    std::string_view separator;
    do {
      separator = NextField(line, field);
    } while (!separator.empty() && separator != "-");
    const std::string_view type = NextField(line, field);
    NextField(line, field);  // the source
    const std::string_view options = NextField(line, field);
    const bool v2 = type == "cgroup2";
    const bool v1 = type == "cgroup" && ListHolds(options, "memory");
    if ((!v1 || v1_seen) && (!v2 || v2_seen)) continue;
    std::string_view group = v2 ? v2_group : v1_group;
    if (group.empty()) continue;

    char top_buffer[1024];
    char point_buffer[1024];
    std::string_view top = Unescape(parts[3], top_buffer, sizeof top_buffer);
    const std::string_view point = Unescape(parts[4], point_buffer, sizeof point_buffer);
    // The process's group as a path under the mount point; a mount whose top
    // is not above it shows other groups.
    if (top == "/") top = "";
    if (!group.starts_with(top) ||
        (group.size() > top.size() && group[top.size()] != '/' && !top.empty())) {
      continue;
    }
    group.remove_prefix(top.size());
    if (group == "/") group = "";
    Path path(root, point);
    const size_t mount = path.size();
    path.Append(group);
    left = std::min(left, HierarchyLeft(path, mount, v2));
    (v2 ? v2_seen : v1_seen) = true;
  }
  return left;
}

size_t MemoryLeft(std::string_view root) {
  return std::min(AddressSpaceLeft(root), ControlGroupMemoryLeft(root));
}

bool CpuTimeLimited() {
  return Limit(RLIMIT_CPU) != SIZE_MAX;
}

}  // namespace checker
