// Entries swapped under a tool's hands: someone who may write the shared
// folder replaces an entry between the moment a tool looks at it and the
// moment it opens it (compact), or a folder above the one a walk opens
// (chkdsk). The built cmd runs traced and the swap is made while it waits
// at the open, so the race is won every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/mount.h>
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

constexpr int kCannotTrace = 76;

// In a mount namespace of its own, so that chkdsk walks only a small tmpfs
// on `folder`: the tmpfs holds a/b/inside.txt, and while chkdsk opens b, a
// is renamed away and a link to `elsewhere` (whose b holds three files)
// takes its name. The report goes to `results`/report.
int run_chkdsk_with_swapped_folder(const std::string& folder, const std::string& elsewhere,
                                   const std::string& results) {
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) return testing::kNoMountNamespace;
  ::mkdir((folder + "/a").c_str(), 0755);
  ::mkdir((folder + "/a/b").c_str(), 0755);
  write_file(folder + "/a/b/inside.txt", "12345");
  bool swapped = false;
  auto swap_at_open_of_b = [&](const SyscallStop& stop) {
    if (swapped || !stop.entry || stop.number != SYS_openat) return;
    std::string path = read_traced_string(stop.thread, stop.args[1]);
    if (path != "b" && !path.ends_with("/a/b")) return;
    swapped = ::rename((folder + "/a").c_str(), (folder + "/a.moved").c_str()) == 0 &&
              ::symlink(elsewhere.c_str(), (folder + "/a").c_str()) == 0;
  };
  auto result = testing::run_cmd_traced(folder, "/c  chkdsk", swap_at_open_of_b);
  write_file(results + "/report", result.out);
  if (result.status < 0 && !swapped) return kCannotTrace;
  return swapped ? 0 : 1;
}

TEST(Chkdsk, AFolderSwappedForALinkAboveTheOneOpenedIsNotFollowed) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  ScratchFolder results;
  ::mkdir(elsewhere.file("b").c_str(), 0755);
  for (const char* name : {"b/one", "b/two", "b/three"}) write_file(elsewhere.file(name), "elsewhere");
  int outcome = testing::run_in_mount_namespace(
      [&] { return run_chkdsk_with_swapped_folder(folder.path(), elsewhere.path(), results.path()); });
  if (outcome == testing::kNoMountNamespace) GTEST_SKIP() << "needs root and mount namespaces";
  if (outcome == kCannotTrace) GTEST_SKIP() << "cannot trace the built cmd here";
  ASSERT_EQ(outcome, 0) << "the folder was not swapped";
  std::string report = testing::read_file(results.path() + "/report");
  // The tmpfs's root, a, b and inside.txt: b is the one inside a, which
  // was open when the link took a's name.
  EXPECT_TRUE(has(report, "  4 file records processed.\n")) << report;
  EXPECT_TRUE(has(report, " KB in 1 files.\n")) << report;
  EXPECT_TRUE(has(report, "              5 bytes of data in the files walked.\n")) << report;
}

}  // namespace
}  // namespace cmd_standin
