// Entries swapped under a tool's hands: someone who may write the shared
// folder replaces an entry between the moment a tool looks at it and the
// moment it opens it. The built cmd runs traced and the swap is made while
// it waits at the open, so the race is won every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "syscall_trace.h"
#include "test_support.h"

namespace cmd_standin {
namespace {

using testing::read_traced_string;
using testing::ScratchFolder;
using testing::SyscallStop;
using testing::write_file;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Follows the one open of `name` and what is done with the descriptor it
// gives: `swap` runs while cmd waits at the open's entry.
class OpenWatch {
 public:
  OpenWatch(std::string name, std::function<void()> swap) : name_(std::move(name)), swap_(std::move(swap)) {}

  void operator()(const SyscallStop& stop) {
    if (stop.number == SYS_openat && stop.entry && thread_ == 0 &&
        read_traced_string(stop.thread, stop.args[1]) == name_) {
      thread_ = stop.thread;
      swap_();
    } else if (stop.number == SYS_openat && !stop.entry && stop.thread == thread_ && fd_ == kNotYet) {
      fd_ = stop.result;
    } else if (stop.number == SYS_ioctl && stop.entry && stop.thread == thread_ && fd_ >= 0 &&
               static_cast<std::int64_t>(stop.args[0]) == fd_) {
      ioctls_.push_back(stop.args[1]);
    }
  }

  bool swapped() const { return thread_ != 0; }
  bool opened() const { return fd_ >= 0; }
  const std::vector<std::uint64_t>& ioctls() const { return ioctls_; }

 private:
  static constexpr std::int64_t kNotYet = -1000000;
  std::string name_;
  std::function<void()> swap_;
  pid_t thread_ = 0;
  std::int64_t fd_ = kNotYet;
  std::vector<std::uint64_t> ioctls_;  // requests sent to the descriptor
};

// What takes the place of a regular file: both can be opened without
// waiting, and neither may be sent a file system's query.
struct Replacement {
  const char* what;
  int (*make)(const std::string& path);
};

const Replacement kReplacements[] = {
    {"a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0666); }},
    // /dev/null's numbers: harmless should the query reach it after all.
    {"a device", [](const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)); }},
};

TEST(Compact, AnEntrySwappedAfterItsLookIsNeverQueried) {
  for (const Replacement& replacement : kReplacements) {
    ScratchFolder folder;
    write_file(folder.file("a.txt"), "aa");
    write_file(folder.file("x.txt"), std::string(5000, 'x'));
    bool made = false;
    OpenWatch watch("x.txt", [&] {
      ::unlink(folder.file("x.txt").c_str());
      made = replacement.make(folder.file("x.txt")) == 0;
    });
    auto result = testing::run_cmd_traced(folder.path(), "/c  compact", std::ref(watch));
    if (result.status < 0 && !watch.swapped()) GTEST_SKIP() << "cannot trace the built cmd here";
    if (!made) continue;  // this system does not let the test make the replacement
    ASSERT_TRUE(watch.swapped()) << replacement.what;
    EXPECT_EQ(result.status, 0) << replacement.what;
    EXPECT_TRUE(watch.ioctls().empty()) << replacement.what << " was sent " << watch.ioctls().size() << " ioctl(s)";
    // Figures of what no longer stands there are not reported either.
    EXPECT_FALSE(has(result.out, " x.txt\n")) << result.out;
    EXPECT_TRUE(has(result.out, " a.txt\n")) << result.out;
    EXPECT_TRUE(has(result.out, "Of 1 files within 1 directories\n")) << result.out;
  }
}

}  // namespace
}  // namespace cmd_standin
