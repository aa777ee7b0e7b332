// notepad's viewer: found in the absolute folders of PATH only, never in the
// working folder through an empty entry, "." or a relative one, where a
// planted program would run with this process's rights; and handed only a
// regular file, never what a link, FIFO, device, folder or mount point
// planted under the report's name leads to.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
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

std::string real_path(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  std::string resolved = real != nullptr ? real : "";
  std::free(real);
  return resolved;
}

struct NotepadRun {
  int status = -1;
  std::string err;
};

// Runs `line` through the built cmd in the folders' working folder with the
// given PATH (and a desktop when `display` is set), its standard error into
// marks/stderr, then waits for every program it started: this process
// adopts them as a subreaper, so a viewer that was started has ended, and
// left its marker, when this returns.
NotepadRun run_notepad(const ViewerFolders& folders, const std::string& path, bool display,
                       const std::string& line = "/c  notepad.exe report.txt") {
  std::vector<std::string> environment = {"PATH=" + path};
  if (display) environment.push_back("DISPLAY=:99");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = CMD_STANDIN_BINARY;
  std::string parameters = line;
  char* argv[] = {program.data(), parameters.data(), nullptr};
  std::string err_path = folders.marks.file("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folders.work.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  NotepadRun run;
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  run.err = read_file(err_path);
  return run;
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
    run_notepad(folders, path, c.display);
    EXPECT_FALSE(exists(folders.marks.file("planted"))) << "PATH=" << path;
    EXPECT_EQ(exists(folders.marks.file("trusted")), c.trusted_runs) << "PATH=" << path;
    if (c.trusted_runs) {
      // The report by its full path, and the viewer's own PATH without the
      // relative folders.
      EXPECT_EQ(read_file(folders.marks.file("trusted")),
                real_path(folders.work.path()) + "/report.txt\n" + folders.trusted);
    }
  }
}

// The entries a report's name may show, and the typed paths notepad takes:
// the folder part of a path may lead through a link, its last name may not.
TEST(Notepad, HandsTheViewerOnlyARegularFile) {
  struct Case {
    const char* what;
    const char* typed;
    std::function<void(const ViewerFolders&, const std::string& private_file)> plant;
    const char* handed;  // below the working folder's real path; null: refused
    const char* err;
  };
  auto report = [](const ViewerFolders& folders, const std::string&) {
    write_file(folders.work.file("report.txt"), "report");
  };
  const Case cases[] = {
      {"a regular file", "report.txt", report, "/report.txt", ""},
      {"a link to a private file", "report.txt",
       [](const ViewerFolders& folders, const std::string& private_file) {
         ::symlink(private_file.c_str(), folders.work.file("report.txt").c_str());
       },
       nullptr, "Access is denied.\n"},
      {"a link to a file of the folder", "report.txt",
       [](const ViewerFolders& folders, const std::string&) {
         write_file(folders.work.file("other.txt"), "other");
         ::symlink("other.txt", folders.work.file("report.txt").c_str());
       },
       nullptr, "Access is denied.\n"},
      {"a FIFO", "report.txt",
       [](const ViewerFolders& folders, const std::string&) {
         ::mkfifo(folders.work.file("report.txt").c_str(), 0666);
       },
       nullptr, "Access is denied.\n"},
      {"a folder", "report.txt",
       [](const ViewerFolders& folders, const std::string&) {
         ::mkdir(folders.work.file("report.txt").c_str(), 0755);
       },
       nullptr, "Access is denied.\n"},
      {"nothing", "report.txt", [](const ViewerFolders&, const std::string&) {}, nullptr,
       "The system cannot find the file specified.\n"},
      {"a file in a subfolder", "rel/sub.txt",
       [](const ViewerFolders& folders, const std::string&) { write_file(folders.work.file("rel/sub.txt"), "x"); },
       "/rel/sub.txt", ""},
      {"a file behind a linked folder", "via/sub.txt",
       [](const ViewerFolders& folders, const std::string&) {
         write_file(folders.work.file("rel/sub.txt"), "x");
         ::symlink("rel", folders.work.file("via").c_str());
       },
       "/rel/sub.txt", ""},
      {"a link in a subfolder", "rel/sub.txt",
       [](const ViewerFolders& folders, const std::string& private_file) {
         ::symlink(private_file.c_str(), folders.work.file("rel/sub.txt").c_str());
       },
       nullptr, "Access is denied.\n"},
      {"a missing subfolder", "gone/sub.txt", [](const ViewerFolders&, const std::string&) {}, nullptr,
       "The system cannot find the path specified.\n"},
  };
  ScratchFolder elsewhere;
  write_file(elsewhere.file("private"), "TOP SECRET");
  for (const Case& c : cases) {
    ViewerFolders folders;
    c.plant(folders, elsewhere.file("private"));
    NotepadRun run = run_notepad(folders, folders.trusted, true, std::string("/c  notepad.exe ") + c.typed);
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_EQ(run.status, c.handed != nullptr ? 0 : 1) << c.what;
    EXPECT_EQ(exists(folders.marks.file("trusted")), c.handed != nullptr) << c.what;
    if (c.handed != nullptr) {
      EXPECT_EQ(read_file(folders.marks.file("trusted")),
                real_path(folders.work.path()) + c.handed + "\n" + folders.trusted)
          << c.what;
    }
  }
}

// A file mounted over the report's name (here a bind mount of a private
// file) belongs to another file system: the mount table says so before
// anything looks at it, and the viewer is not started.
TEST(Notepad, RefusesAMountPointUnderTheReportsName) {
  ViewerFolders folders;
  ScratchFolder elsewhere;
  write_file(elsewhere.file("private"), "TOP SECRET");
  write_file(folders.work.file("report.txt"), "report");
  int outcome = testing::run_in_mount_namespace([&] {
    if (::mount(elsewhere.file("private").c_str(), folders.work.file("report.txt").c_str(), nullptr, MS_BIND,
                nullptr) != 0)
      return testing::kNoMountNamespace;
    return run_notepad(folders, folders.trusted, true).status;
  });
  if (outcome == testing::kNoMountNamespace) GTEST_SKIP() << "needs root and mount namespaces";
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(read_file(folders.marks.file("stderr")), "Access is denied.\n");
  EXPECT_FALSE(exists(folders.marks.file("trusted")));
}

}  // namespace
}  // namespace cmd_standin
