// A write that fails is never reported as success: the standard output on
// a full disk (/dev/full), a redirection or a copy whose file may not grow
// (a file size limit, or a small file system that is full) all end with
// cmd's message on standard error and a non-zero status, and copy counts
// no join that was cut short.
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "output.h"
#include "test_support.h"

namespace cmd_standin {
namespace {

using testing::read_file;
using testing::run_cmd_binary;
using testing::ScratchFolder;
using testing::write_file;

const char kDiskFull[] = "There is not enough space on the disk.\n";
const char kTooLarge[] = "The file size exceeds the limit allowed and cannot be saved.\n";

TEST(FdOutput, AFailedWriteIsKeptAndReturnedByClose) {
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  FdOutput out(fd);
  out.write("buffered until the close");
  EXPECT_EQ(out.close(), ENOSPC);
  EXPECT_FALSE(out.good());
}

class StandardOutputOnAFullDisk : public ::testing::TestWithParam<const char*> {};

TEST_P(StandardOutputOnAFullDisk, SaysSoAndFails) {
  ScratchFolder folder;
  write_file(folder.file("log_01.$tmp"), "report");
  auto result = run_cmd_binary(folder.path(), GetParam(), "/dev/full");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kDiskFull);
}

INSTANTIATE_TEST_SUITE_P(Commands, StandardOutputOnAFullDisk,
                         ::testing::Values("/c ver", "/c cd", "/c  copy *.$tmp vestramok.txt", "/c  tree /f",
                                           "/c  compact"));

TEST(Redirection, AFileThatMayNotGrowFails) {
  ScratchFolder folder;
  auto result = run_cmd_binary(folder.path(), "/c  ver > log_01.$tmp", "", 16);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kTooLarge);
  EXPECT_EQ(read_file(folder.file("log_01.$tmp")).size(), 16u);
}

TEST(Copy, AJoinCutShortCountsNoFileCopied) {
  ScratchFolder folder;
  write_file(folder.file("log_01.$tmp"), std::string(3000, '1'));
  write_file(folder.file("log_02.$tmp"), std::string(3000, '2'));
  auto result = run_cmd_binary(folder.path(), "/c  copy *.$tmp vestramok.txt", "", 4096);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kTooLarge);
  EXPECT_EQ(result.out, "log_01.$tmp\nlog_02.$tmp\n        0 file(s) copied.\n");
}

// A small file system of its own on a scratch folder, filled to the last
// block after `prepare` wrote what the case needs. Mounting needs root.
class FullFileSystem {
 public:
  template <typename Prepare>
  explicit FullFileSystem(Prepare&& prepare) {
    mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted_) return;
    prepare(folder_);
    struct statvfs fs {};
    int filler = ::open(folder_.file("filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (::statvfs(folder_.path().c_str(), &fs) == 0 && filler >= 0)
      ::posix_fallocate(filler, 0, static_cast<off_t>(fs.f_bavail * fs.f_frsize));
    if (filler >= 0) ::close(filler);
  }
  ~FullFileSystem() {
    if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& path() const { return folder_.path(); }

 private:
  ScratchFolder folder_;
  bool mounted_ = false;
};

TEST(Redirection, OnAFullDiskSaysSoAndFails) {
  FullFileSystem disk([](const ScratchFolder&) {});
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  auto result = run_cmd_binary(disk.path(), "/c  systeminfo > log_01.$tmp");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kDiskFull);
}

TEST(Copy, OnAFullDiskSaysSoAndCountsNoFileCopied) {
  FullFileSystem disk([](const ScratchFolder& folder) {
    write_file(folder.file("log_01.$tmp"), std::string(8192, '1'));
    write_file(folder.file("log_02.$tmp"), std::string(8192, '2'));
  });
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  auto result = run_cmd_binary(disk.path(), "/c  copy *.$tmp vestramok.txt");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kDiskFull);
  EXPECT_EQ(result.out, "log_01.$tmp\nlog_02.$tmp\n        0 file(s) copied.\n");
}

}  // namespace
}  // namespace cmd_standin
