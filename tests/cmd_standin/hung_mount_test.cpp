// The commands beside mounts whose server never answers, made for real:
// FUSE mounts whose requests nobody reads, so every call that reaches one
// waits for ever. They live in a mount namespace of a child process of
// their own (on a small tmpfs, so that chkdsk's walk stays short) and end
// with that child, unseen by the rest of the machine. Each command runs as
// the real `cmd` and is killed when it has not ended in a time no working
// command comes near. Without root, mount namespaces or /dev/fuse the test
// is skipped.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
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

using testing::kNoMountNamespace;
using testing::list_folder;
using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;

constexpr auto kHangLimit = std::chrono::seconds(30);

// The folder holds the files a.txt and log_03.$tmp and three hung mounts:
// the folders "net" and "log_01.$tmp" and the file "log_02.$tmp", the last
// two named like the scans' logs. The rows run in this order in that one
// folder, so each sees what the rows before it left. They run on a desktop
// whose viewer only leaves a mark that it was started.
struct ToolCase {
  const char* line;
  const char* state;     // "exit N", or "hung" when killed
  const char* expected;  // in what it printed (standard output and error)
};

const ToolCase kTools[] = {
    {"/c  tree /f", "exit 0", "\u2514\u2500\u2500\u2500net  [another file system: not entered]\n"},
    {"/c  compact", "exit 0", "n/a        log_02.$tmp  [another file system: not examined]\n"},
    {"/c  compact", "exit 0", "Of 2 files within 1 directories\n"},
    {"/c  chkdsk", "exit 0", "  3 mount points of other file systems were not entered:\n"},
    {"/c  vol", "exit 0", " Volume Serial Number is "},
    {"/c  copy *.$tmp vestramok.txt", "exit 0", "log_03.$tmp\n        1 file(s) copied.\n"},
    {"/c  copy a.txt log_01.$tmp", "exit 1", "Access is denied.\n"},
    {"/c  copy a.txt log_02.$tmp", "exit 1", "Access is denied.\n"},
    {"/c  ver > log_01.$tmp", "exit 1", "Access is denied.\n"},
    {"/c  ver >> log_02.$tmp", "exit 1", "Access is denied.\n"},
    {"/c  notepad.exe log_01.$tmp", "exit 1", "Access is denied.\n"},
    {"/c  notepad.exe log_02.$tmp", "exit 1", "Access is denied.\n"},
    {"/c  del /q *.$tmp", "exit 1", "log_01.$tmp\nAccess is denied.\nlog_02.$tmp\nAccess is denied.\n"},
};

// What the folder holds after the last row: del took the log that was a
// file of the folder and nothing else.
const std::vector<std::string> kNamesLeft = {"a.txt", "log_01.$tmp", "log_02.$tmp", "net", "vestramok.txt"};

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

// Mounts at `path` (a folder or a file) a FUSE file system that is never
// served: its first request (INIT) is never answered, so every call that
// reaches it waits until this process ends.
bool mount_hung(const std::string& path, bool folder) {
  int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) return false;
  std::string options = "fd=" + std::to_string(fuse) + ",rootmode=" + (folder ? "40000" : "100000") +
                        ",user_id=0,group_id=0";
  return ::mount("hung", path.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

// Makes the rows' desktop: a viewer in `results`/bin, first in PATH, that
// leaves `results`/viewer-started.
void set_up_desktop(const std::string& results) {
  std::string bin = results + "/bin";
  ::mkdir(bin.c_str(), 0755);
  write_file(bin + "/xdg-open", "#!/bin/sh\nprintf x > '" + results + "/viewer-started'\n");
  ::chmod((bin + "/xdg-open").c_str(), 0755);
  const char* path = std::getenv("PATH");
  ::setenv("PATH", (bin + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
  ::setenv("DISPLAY", ":99", 1);
}

// In the child: mounts a tmpfs on `folder` with the files and hung mounts
// of the table's comment, runs every row and writes each one's output and
// outcome to `results`/N.out and N.state, and the names left in the folder
// to `results`/names.
int run_beside_hung_mounts(const std::string& folder, const std::string& results) {
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) return kNoMountNamespace;
  write_file(folder + "/a.txt", std::string(5000, 'a'));
  write_file(folder + "/log_03.$tmp", "report");
  ::mkdir((folder + "/net").c_str(), 0755);
  ::mkdir((folder + "/log_01.$tmp").c_str(), 0755);
  write_file(folder + "/log_02.$tmp", "");
  if (!mount_hung(folder + "/net", true) || !mount_hung(folder + "/log_01.$tmp", true) ||
      !mount_hung(folder + "/log_02.$tmp", false))
    return kNoMountNamespace;
  set_up_desktop(results);
  for (std::size_t i = 0; i < std::size(kTools); ++i) {
    std::string base = results + "/" + std::to_string(i);
    write_file(base + ".state", run_bounded(folder, kTools[i].line, base + ".out"));
  }
  // Read without a stat, which would hang on the mounts.
  std::string names;
  for (const std::string& name : list_folder(folder)) names += name + "\n";
  write_file(results + "/names", names);
  return 0;
}

TEST(HungMount, NoCommandWaitsForAMountThatNeverAnswers) {
  ScratchFolder folder;
  ScratchFolder results;
  int outcome = testing::run_in_mount_namespace([&] { return run_beside_hung_mounts(folder.path(), results.path()); });
  if (outcome == kNoMountNamespace) GTEST_SKIP() << "needs root, mount namespaces and /dev/fuse";
  ASSERT_EQ(outcome, 0);
  for (std::size_t i = 0; i < std::size(kTools); ++i) {
    std::string base = results.path() + "/" + std::to_string(i);
    std::string out = read_file(base + ".out");
    EXPECT_EQ(read_file(base + ".state"), kTools[i].state) << kTools[i].line;
    EXPECT_NE(out.find(kTools[i].expected), std::string::npos) << kTools[i].line << ":\n" << out;
  }
  std::string names_left;
  for (const std::string& name : kNamesLeft) names_left += name + "\n";
  EXPECT_EQ(read_file(results.path() + "/names"), names_left);
  EXPECT_FALSE(testing::exists(results.path() + "/viewer-started"));
}

}  // namespace
}  // namespace cmd_standin
