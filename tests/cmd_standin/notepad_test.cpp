// notepad's viewer: found in the absolute folders of PATH only, never in the
// working folder through an empty entry, "." or a relative one, where a
// planted program would run with this process's rights.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_path.h"
#include "test_support.h"

extern char** environ;

namespace cmd_standin {
namespace {

using testing::exists;
using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;

void write_script(const std::string& path, const std::string& body) {
  write_file(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
}

// A folder that holds a planted "xdg-open" at its top and in "rel", and a
// trusted one in "trusted"; each leaves a marker in "marks" when it runs.
struct ViewerFolders {
  ScratchFolder work;
  ScratchFolder marks;
  std::string trusted = work.file("trusted");
  ViewerFolders() {
    ::mkdir(work.file("rel").c_str(), 0755);
    ::mkdir(trusted.c_str(), 0755);
    std::string planted = "printf x > '" + marks.file("planted") + "'\n";
    write_script(work.file("xdg-open"), planted);
    write_script(work.file("rel/xdg-open"), planted);
    write_script(trusted + "/xdg-open", "printf '%s\\n%s' \"$1\" \"$PATH\" > '" + marks.file("trusted") + "'\n");
  }
};

TEST(ProgramPath, OnlyAbsoluteFoldersOfThePathAreSearched) {
  ViewerFolders folders;
  ::mkdir(folders.work.file("not-a-program").c_str(), 0755);
  ::mkdir(folders.work.file("not-a-program/xdg-open").c_str(), 0755);
  write_file(folders.work.file("rel/not-executable"), "");
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(::chdir(folders.work.path().c_str()), 0);
  struct Case {
    std::string program;
    std::string search_path;
    std::string found;
  };
  const std::string trusted = folders.trusted + "/xdg-open";
  const Case cases[] = {
      {"xdg-open", "", ""},
      {"xdg-open", ".", ""},
      {"xdg-open", ":", ""},
      {"xdg-open", "rel", ""},
      {"xdg-open", "./rel:rel/", ""},
      {"xdg-open", ".:" + folders.trusted, trusted},
      {"xdg-open", ":" + folders.trusted, trusted},
      {"xdg-open", "rel::" + folders.trusted + "/", trusted},
      {"xdg-open", folders.work.file("not-a-program") + ":" + folders.trusted, trusted},
      {"not-executable", folders.work.file("rel"), ""},
      {trusted, ".", trusted},
      {"./xdg-open", folders.trusted, ""},
      {"rel/xdg-open", folders.work.path(), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find_program(c.program, c.search_path), c.found) << c.program << " in \"" << c.search_path << '"';
  EXPECT_EQ(absolute_folders_of(".:rel::/usr/bin:bin:/bin"), "/usr/bin:/bin");
  ASSERT_EQ(::chdir(before), 0);
}

// Runs "notepad.exe report.txt" through the built cmd in `folder` with the
// given PATH (and a desktop when `display` is set), then waits for every
// program it started: this process adopts them as a subreaper, so a viewer
// that was started has ended, and left its marker, when this returns.
void run_notepad(const std::string& folder, const std::string& path, bool display) {
  std::vector<std::string> environment = {"PATH=" + path};
  if (display) environment.push_back("DISPLAY=:99");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = CMD_STANDIN_BINARY;
  std::string line = "/c  notepad.exe report.txt";
  char* argv[] = {program.data(), line.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(Notepad, StartsTheViewerOnlyFromAnAbsoluteFolderOfPath) {
  struct Case {
    std::string path_before_trusted;  // PATH is this, then the trusted folder when `with_trusted`
    bool with_trusted;
    bool display;
    bool trusted_runs;
  };
  const Case cases[] = {
      {".", false, true, false},   {"", false, true, false},  {":", false, true, false},
      {"rel", false, true, false}, {".:", true, true, true},  {":", true, true, true},
      {"rel::", true, true, true}, {"", true, false, false},
  };
  for (const Case& c : cases) {
    ViewerFolders folders;
    write_file(folders.work.file("report.txt"), "report");
    std::string path = c.path_before_trusted + (c.with_trusted ? folders.trusted : "");
    run_notepad(folders.work.path(), path, c.display);
    EXPECT_FALSE(exists(folders.marks.file("planted"))) << "PATH=" << path;
    EXPECT_EQ(exists(folders.marks.file("trusted")), c.trusted_runs) << "PATH=" << path;
    if (c.trusted_runs) {
      char* real = ::realpath(folders.work.path().c_str(), nullptr);
      // The report by its full path, and the viewer's own PATH without the
      // relative folders.
      EXPECT_EQ(read_file(folders.marks.file("trusted")), std::string(real) + "/report.txt\n" + folders.trusted);
      std::free(real);
    }
  }
}

}  // namespace
}  // namespace cmd_standin
