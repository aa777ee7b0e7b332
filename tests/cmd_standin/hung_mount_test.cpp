// The folder tools beside a mount whose server never answers, made for real:
// a FUSE mount whose requests nobody reads, so every call that reaches it
// waits for ever. It lives in a mount namespace of a child process of its
// own (on a small tmpfs, so that chkdsk's walk stays short) and ends with
// that child, unseen by the rest of the machine. Each tool runs as the real
// `cmd` and is killed when it has not ended in a time no working tool comes
// near. Without root, mount namespaces or /dev/fuse the test is skipped.
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

namespace cmd_standin {
namespace {

using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;

constexpr int kCannotMount = 77;
constexpr auto kHangLimit = std::chrono::seconds(30);

struct ToolCase {
  const char* line;
  const char* expected;
};

const ToolCase kTools[] = {
    {"/c  tree /f", "\u2514\u2500\u2500\u2500net  [another file system: not entered]\n"},
    {"/c  compact", "Of 1 files within 1 directories\n"},
    {"/c  chkdsk", "  1 mount points of other file systems were not entered:\n"},
    {"/c  vol", " Volume Serial Number is "},
};

// Runs `line` with `cmd` in `folder`, its output into `out_path`; kills it
// after kHangLimit. Returns "exit N" or "hung".
std::string run_bounded(const std::string& folder, const std::string& line, const std::string& out_path) {
  std::string program = CMD_STANDIN_BINARY;
  char* argv[] = {program.data(), const_cast<char*>(line.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return "not started";
  auto give_up = std::chrono::steady_clock::now() + kHangLimit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return "hung";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// In the child: mounts a tmpfs on `folder` holding a.txt and the hung mount
// "net", runs every tool case and writes each one's output and outcome to
// `results`/N.out and N.state.
int run_beside_hung_mount(const std::string& folder, const std::string& results) {
  if (::unshare(CLONE_NEWNS) != 0) return kCannotMount;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) return kCannotMount;
  write_file(folder + "/a.txt", std::string(5000, 'a'));
  std::string mount_point = folder + "/net";
  ::mkdir(mount_point.c_str(), 0755);
  // Never read: the mount's first request (INIT) is never answered, so
  // every call that reaches it waits until this process ends.
  int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) return kCannotMount;
  std::string options = "fd=" + std::to_string(fuse) + ",rootmode=40000,user_id=0,group_id=0";
  if (::mount("hung", mount_point.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) return kCannotMount;
  for (std::size_t i = 0; i < std::size(kTools); ++i) {
    std::string base = results + "/" + std::to_string(i);
    write_file(base + ".state", run_bounded(folder, kTools[i].line, base + ".out"));
  }
  return 0;
}

TEST(HungMount, NoFolderToolWaitsForAMountThatNeverAnswers) {
  ScratchFolder folder;
  ScratchFolder results;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(run_beside_hung_mount(folder.path(), results.path()));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "needs root, mount namespaces and /dev/fuse";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  for (std::size_t i = 0; i < std::size(kTools); ++i) {
    std::string base = results.path() + "/" + std::to_string(i);
    std::string out = read_file(base + ".out");
    EXPECT_NE(read_file(base + ".state"), "hung") << kTools[i].line;
    EXPECT_NE(out.find(kTools[i].expected), std::string::npos) << kTools[i].line << ":\n" << out;
  }
}

}  // namespace
}  // namespace cmd_standin
