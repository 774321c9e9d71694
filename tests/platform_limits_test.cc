// What the platform reads of the limits on this process: control groups,
// /proc/self/statm and /proc/meminfo from a fake tree of files, and the
// resource limits as the process sets them on itself.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checker/platform.h"
#include "testing/test_support.h"

namespace checker {
namespace {

// Checks how the platform code works out the memory and CPU time this process may still use. Most
// tests write small text files into a temporary directory and pass its path as the root under
// which proc and sys are looked up, so the control group and meminfo results do not depend on the
// machine. Resource limits cannot be faked that way, so SoftLimit changes the real ones for a
// scope and restores them at its end. Throughout, SIZE_MAX is the answer for "no limit found",
// which lets a smaller figure from another source win when the least is taken.
constexpr size_t kMiB = size_t{1} << 20;

// The path is relative to the fake root, so it has no leading slash: "proc/self/cgroup" stands for
// /proc/self/cgroup.
struct File {
  std::string path;
  std::string contents;
};

// A version 2 hierarchy mounted at /sys/fs/cgroup, as systemd does it.
constexpr std::string_view kV2Mount =
    "22 1 0:21 / / rw - ext4 /dev/vda rw\n"
    "25 22 0:23 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
// Version 1's memory hierarchy beside others, as this machine's is.
constexpr std::string_view kV1Mount =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
// Version 2 beside version 1, where systemd's hybrid layout puts it.
constexpr std::string_view kV2Unified =
    "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
constexpr std::string_view kV1Unlimited = "9223372036854771712\n";

// Writes a size as the decimal byte count and newline expected in a control group file: Bytes(3)
// gives "3145728\n".
std::string Bytes(size_t mib) {
  return std::to_string(mib * kMiB) + "\n";
}

// What is left in one group is its limit minus what it holds, and the answer is the least of these
// from the process's own group up to the top of the mount. A parent can therefore decide: in the
// first case the group itself says "max", but its parent has 64 - 10 = 54 MiB left.
TEST(ControlGroupMemoryLeftTest, TheLeastLeftOverTheGroupAndEveryGroupAbove) {
  struct Case {
    const char* label;
    std::vector<File> files;
    // Expected result in bytes: SIZE_MAX where no limit applies, 0 where more is held than the
    // limit allows.
    size_t left;
  };
  // Some cases hinge on details. Holding 17 MiB under a limit of 16 must give 0, since the
  // unsigned subtraction would wrap to a huge value. Where a mount shows only /docker/abc, that
  // prefix is taken off the group's path, so the files are read at the mount's top; a mount of
  // /others does not contain /mine and is ignored. In mountinfo a blank is written as the octal
  // escape \040, which has to be turned back before the path is opened.
  const std::vector<Case> cases = {
      {"v2, the limit on the parent",
       {{"proc/self/cgroup", "0::/judge/run\n"},
        {"proc/self/mountinfo", std::string(kV2Mount)},
        {"sys/fs/cgroup/judge/run/memory.max", "max\n"},
        {"sys/fs/cgroup/judge/run/memory.current", Bytes(3)},
        {"sys/fs/cgroup/judge/memory.max", Bytes(64)},
        {"sys/fs/cgroup/judge/memory.current", Bytes(10)}},
       54 * kMiB},
      {"v2, the own limit tighter than the parent's",
       {{"proc/self/cgroup", "0::/judge/run\n"},
        {"proc/self/mountinfo", std::string(kV2Mount)},
        {"sys/fs/cgroup/judge/run/memory.max", Bytes(20)},
        {"sys/fs/cgroup/judge/run/memory.current", Bytes(5)},
        {"sys/fs/cgroup/judge/memory.max", Bytes(64)},
        {"sys/fs/cgroup/judge/memory.current", Bytes(10)}},
       15 * kMiB},
      {"v2, max everywhere",
       {{"proc/self/cgroup", "0::/user.slice/session\n"},
        {"proc/self/mountinfo", std::string(kV2Mount)},
        {"sys/fs/cgroup/user.slice/session/memory.max", "max\n"},
        {"sys/fs/cgroup/user.slice/session/memory.current", Bytes(1)},
        {"sys/fs/cgroup/user.slice/memory.max", "max\n"}},
       SIZE_MAX},
      {"v2, more held than the limit",
       {{"proc/self/cgroup", "0::/box\n"},
        {"proc/self/mountinfo", std::string(kV2Mount)},
        {"sys/fs/cgroup/box/memory.max", Bytes(16)},
        {"sys/fs/cgroup/box/memory.current", Bytes(17)}},
       0},
      {"v2, what the group holds unreadable: half the limit",
       {{"proc/self/cgroup", "0::/box\n"},
        {"proc/self/mountinfo", std::string(kV2Mount)},
        {"sys/fs/cgroup/box/memory.max", Bytes(32)}},
       16 * kMiB},
      {"v2, at the root of a namespace",
       {{"proc/self/cgroup", "0::/\n"},
        {"proc/self/mountinfo", std::string(kV2Mount)},
        {"sys/fs/cgroup/memory.max", Bytes(48)},
        {"sys/fs/cgroup/memory.current", Bytes(8)}},
       40 * kMiB},
      {"v1, the memory hierarchy among others",
       {{"proc/self/cgroup", "5:cpu,cpuacct:/\n4:memory:/judge/42\n0::/\n"},
        {"proc/self/mountinfo", std::string(kV1Mount)},
        {"sys/fs/cgroup/memory/judge/42/memory.limit_in_bytes", Bytes(24)},
        {"sys/fs/cgroup/memory/judge/42/memory.usage_in_bytes", Bytes(4)},
        {"sys/fs/cgroup/memory/judge/memory.limit_in_bytes", std::string(kV1Unlimited)},
        {"sys/fs/cgroup/memory/judge/memory.usage_in_bytes", Bytes(100)},
        {"sys/fs/cgroup/memory/memory.limit_in_bytes", std::string(kV1Unlimited)},
        {"sys/fs/cgroup/memory/memory.usage_in_bytes", Bytes(1000)},
        // Another hierarchy's files say nothing of memory.
        {"sys/fs/cgroup/cpu/memory.limit_in_bytes", Bytes(1)}},
       20 * kMiB},
      {"v1, a container that sees its own group at the mount's top",
       {{"proc/self/cgroup", "4:memory:/docker/abc\n"},
        {"proc/self/mountinfo",
         "40 36 0:36 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n"},
        {"sys/fs/cgroup/memory/memory.limit_in_bytes", Bytes(256)},
        {"sys/fs/cgroup/memory/memory.usage_in_bytes", Bytes(56)}},
       200 * kMiB},
      {"v1, mounted where the path has a blank",
       {{"proc/self/cgroup", "4:memory:/j\n"},
        {"proc/self/mountinfo", "40 36 0:36 / /cg\\040mem rw - cgroup cgroup rw,memory\n"},
        {"cg mem/j/memory.limit_in_bytes", Bytes(12)},
        {"cg mem/j/memory.usage_in_bytes", Bytes(2)}},
       10 * kMiB},
      {"v1 and v2 both: the smaller",
       {{"proc/self/cgroup", "4:memory:/a\n0::/b\n"},
        {"proc/self/mountinfo", std::string(kV1Mount) + std::string(kV2Unified)},
        {"sys/fs/cgroup/memory/a/memory.limit_in_bytes", Bytes(30)},
        {"sys/fs/cgroup/memory/a/memory.usage_in_bytes", Bytes(0)},
        {"sys/fs/cgroup/unified/b/memory.max", Bytes(40)},
        {"sys/fs/cgroup/unified/b/memory.current", Bytes(20)}},
       20 * kMiB},
      {"a mount that shows other groups is no limit",
       {{"proc/self/cgroup", "4:memory:/mine\n"},
        {"proc/self/mountinfo",
         "40 36 0:36 /others /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"},
        {"sys/fs/cgroup/memory/memory.limit_in_bytes", Bytes(8)},
        {"sys/fs/cgroup/memory/memory.usage_in_bytes", Bytes(0)}},
       SIZE_MAX},
      {"no /proc/self/cgroup", {{"proc/self/mountinfo", std::string(kV2Mount)}}, SIZE_MAX},
      {"no mountinfo",
       {{"proc/self/cgroup", "0::/box\n"},
        {"sys/fs/cgroup/box/memory.max", Bytes(16)},
        {"sys/fs/cgroup/box/memory.current", Bytes(1)}},
       SIZE_MAX},
      {"a limit that is no number",
       {{"proc/self/cgroup", "0::/box\n"},
        {"proc/self/mountinfo", std::string(kV2Mount)},
        {"sys/fs/cgroup/box/memory.max", "lots\n"},
        {"sys/fs/cgroup/box/memory.current", Bytes(1)}},
       SIZE_MAX},
  };
  for (const Case& c : cases) {
    // Made inside the loop so that files of one case cannot be found by the next.
    const testing::TempDir root;
    for (const File& file : c.files) root.Write(file.path, file.contents);
    EXPECT_EQ(ControlGroupMemoryLeft(root.path()), c.left) << c.label;
  }
}

TEST(ControlGroupMemoryLeftTest, AMountinfoLongerThanAnyBufferIsReadToItsEnd) {
  // Hundreds of mounts before the one that counts, and a line longer than
  // the reader's buffer among them.
  std::string mounts;
  // These lines come to over 20,000 characters, so the file has to be read in several parts if the
  // buffer is smaller than that.
  for (int i = 0; i < 500; ++i) {
    mounts +=
        std::to_string(100 + i) + " 1 0:99 / /mnt/m" + std::to_string(i) + " rw - tmpfs tmpfs rw\n";
  }
  // The long line is itself a cgroup2 mount, but the tree has no files under it; it must neither
  // supply a limit nor end the search.
  mounts += "99 1 0:98 / /mnt/" + std::string(5000, 'x') + " rw - cgroup2 cgroup2 rw\n";
  // The mount that matters comes last, so a reader that stops early would miss the 16 MiB limit.
  mounts += std::string(kV2Mount);
  const testing::TempDir root;
  root.Write("proc/self/cgroup", "0::/box\n");
  root.Write("proc/self/mountinfo", mounts);
  root.Write("sys/fs/cgroup/box/memory.max", Bytes(16));
  root.Write("sys/fs/cgroup/box/memory.current", Bytes(4));
  EXPECT_EQ(ControlGroupMemoryLeft(root.path()), 12 * kMiB);
}

// The figure in the file is in units of 1024 bytes, so 5000000 becomes 5,120,000,000 bytes.
// MemFree stands before MemAvailable with a much smaller value and must not be taken for it.
TEST(AvailableMemoryTest, MemAvailableFromMeminfo) {
  const testing::TempDir root;
  root.Write("proc/meminfo",
             "MemTotal:       24000000 kB\nMemFree:        1000 kB\n"
             "MemAvailable:   5000000 kB\nBuffers:        10 kB\n");
  EXPECT_EQ(AvailableMemory(root.path()), size_t{5000000} * 1024);
  // Without a MemAvailable line the answer is "unknown", not MemFree or MemTotal in its place.
  const testing::TempDir without;
  without.Write("proc/meminfo", "MemTotal:       24000000 kB\nMemFree:        1000 kB\n");
  EXPECT_EQ(AvailableMemory(without.path()), SIZE_MAX);
  const testing::TempDir none;
  EXPECT_EQ(AvailableMemory(none.path()), SIZE_MAX);
#if defined(__linux__)
  // This system's own: no more than all of its memory.
  const auto physical =
      static_cast<size_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // SIZE_MAX would fail here too, so this also shows that the real meminfo was read.
  EXPECT_LE(AvailableMemory(), physical);
#endif
}

// Sets the soft limit on `resource` for the test's life, and puts the old one
// back after.
class SoftLimit {
 public:
  // Starting from the saved limits keeps the hard limit as it was, which is what allows the
  // destructor to put the old soft limit back without privileges. A soft limit above the hard one
  // is refused by setrlimit, and ok() is then false.
  SoftLimit(int resource, rlim_t soft) : resource_(resource) {
    ::getrlimit(resource_, &saved_);
    struct rlimit limit = saved_;
    limit.rlim_cur = soft;
    ok_ = ::setrlimit(resource_, &limit) == 0;
  }
  ~SoftLimit() { ::setrlimit(resource_, &saved_); }
  // A copy would restore the limit a second time, possibly while the original is still meant to
  // hold.
  SoftLimit(const SoftLimit&) = delete;
  SoftLimit& operator=(const SoftLimit&) = delete;
  // To be asserted before relying on the limit, as the process may not be allowed to set it.
  bool ok() const { return ok_; }

 private:
  int resource_;
  struct rlimit saved_;
  bool ok_ = false;
};

TEST(AddressSpaceLeftTest, TheSmallerOfTheAddressSpaceAndTheDataLimits) {
  // Limits far above anything this test maps, so that nothing fails for
  // them, and a fake statm: 1000 pages in all, 300 of them data.
  const testing::TempDir root;
  // The first field is the total size and the sixth the data size, both in pages.
  root.Write("proc/self/statm", "1000 200 50 10 0 300 0\n");
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  constexpr rlim_t kLarge = rlim_t{1} << 60;
  constexpr rlim_t kSmaller = rlim_t{1} << 59;
  {
    const SoftLimit as(RLIMIT_AS, kLarge);
    const SoftLimit data(RLIMIT_DATA, kSmaller);
    // A failed assertion returns from the test, and the destructors still restore both limits.
    ASSERT_TRUE(as.ok() && data.ok());
    // The data limit is charged with the 300 data pages, not with all 1000. The address space
    // would leave 2^60 less 1000 pages, which is more, so the data limit decides.
    EXPECT_EQ(AddressSpaceLeft(root.path()), kSmaller - 300 * page);
    // The tree has no control group files, so nothing tighter comes from there and both functions
    // agree.
    EXPECT_EQ(MemoryLeft(root.path()), kSmaller - 300 * page);
  }
  {
    const SoftLimit as(RLIMIT_AS, kSmaller);
    const SoftLimit data(RLIMIT_DATA, kLarge);
    ASSERT_TRUE(as.ok() && data.ok());
    // With the limits swapped the address space decides, and it counts all 1000 pages.
    EXPECT_EQ(AddressSpaceLeft(root.path()), kSmaller - 1000 * page);
  }
  {
    // One limit alone, and a statm that cannot be read: half of it taken.
    const SoftLimit data(RLIMIT_DATA, kSmaller);
    ASSERT_TRUE(data.ok());
    const testing::TempDir empty;
    EXPECT_EQ(AddressSpaceLeft(empty.path()), kSmaller / 2);
  }
  struct rlimit as;
  struct rlimit data;
  // The single | makes both calls run, so both structs are filled before they are read; the result
  // is 0 only if both succeeded.
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &as) | ::getrlimit(RLIMIT_DATA, &data), 0);
  // The unlimited answer can be expected only where the process was started without either limit.
  if (as.rlim_cur == RLIM_INFINITY && data.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(AddressSpaceLeft(root.path()), SIZE_MAX);
  }
}

TEST(MemoryLeftTest, TheSmallerOfTheAddressSpaceAndTheControlGroups) {
  const testing::TempDir root;
  root.Write("proc/self/statm", "1000 200 50 10 0 300 0\n");
  root.Write("proc/self/cgroup", "0::/box\n");
  root.Write("proc/self/mountinfo", std::string(kV2Mount));
  root.Write("sys/fs/cgroup/box/memory.max", Bytes(16));
  root.Write("sys/fs/cgroup/box/memory.current", Bytes(4));
  EXPECT_EQ(MemoryLeft(root.path()), 12 * kMiB);
  const SoftLimit as(RLIMIT_AS, rlim_t{1} << 60);
  ASSERT_TRUE(as.ok());
  // The address space now leaves nearly 2^60 bytes, so the group's 16 - 4 = 12 MiB still decides.
  EXPECT_EQ(MemoryLeft(root.path()), 12 * kMiB);
}

TEST(CpuTimeLimitedTest, AnySoftLimitOnCpuTime) {
  {
    // The limit is in seconds, over eleven days of CPU time, so the test itself cannot run into
    // it.
    const SoftLimit cpu(RLIMIT_CPU, 1000000);
    ASSERT_TRUE(cpu.ok());
    EXPECT_TRUE(CpuTimeLimited());
  }
  struct rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_CPU, &limit), 0);
  // The old limit is back by now, so the expected answer is whatever the process was started with.
  EXPECT_EQ(CpuTimeLimited(), limit.rlim_cur != RLIM_INFINITY);
}

}  // namespace
}  // namespace checker
