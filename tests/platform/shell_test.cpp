// Running a command line: the split into program and parameters, the probe
// for the interpreter and the fallback without one, the command-running
// flag, the errors of shell_run_hidden, and the real POSIX launcher starting
// a stand-in interpreter written for these tests.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime_harness.h"
#include "working_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct SplitCase {
  std::string line;
  std::string program;
  std::string parameters;
};

// The split happens at the first blank outside quotes, and only that blank is removed. For "cmd
// /c", the parameters keep the leading blank, " /c". For "cmd ", the parameters are empty. Quotes
// inside a word keep the blank between them as part of the program.
TEST(SplitCommandLine, SplitsAtTheFirstBlankOutsideQuotesAndKeepsTheRestUnchanged) {
  const std::vector<SplitCase> cases = {
      {"cmd /c  systeminfo > log_01.$tmp", "cmd", "/c  systeminfo > log_01.$tmp"},
      {"cmd /c  copy *.$tmp vsmk-sysinfo.txt", "cmd", "/c  copy *.$tmp vsmk-sysinfo.txt"},
      {"cmd /c  cd\\", "cmd", "/c  cd\\"},
      {"cmd  /c", "cmd", " /c"},
      {"cmd ", "cmd", ""},
      {"notepad", "notepad", ""},
      {"cmd /c \"a b\"  c ", "cmd", "/c \"a b\"  c "},
      {"a\"b c\"d e  f", "a\"b c\"d", "e  f"},
      // A quoted program name keeps its blank and its quotes.
      {"\"my tools\\scan.exe\" /all  now", "\"my tools\\scan.exe\"", "/all  now"},
  };
  for (const SplitCase& c : cases) {
    const SplitCommand split = split_command_line(c.line);
    EXPECT_EQ(split.program, c.program) << c.line;
    EXPECT_EQ(split.parameters, c.parameters) << c.line;
  }
}

TEST(ShellRunHidden, ProbesForTheInterpreterOnceAtTheFirstCommand) {
  RuntimeHarness h;
  EXPECT_EQ(h.launcher.probes, 0) << "no probe before the first command";
  // Option 2 is used throughout, the only value the error test leaves unflagged.
  h.runtime.shell_run_hidden("cmd /c  vol", 2);
  EXPECT_EQ(h.launcher.probes, 1);
  h.runtime.shell_run_hidden("cmd /c  tasklist > log_09.$tmp", 2);
  h.runtime.shell_run_hidden("cmd /c  del /q *.$tmp", 2);
  EXPECT_EQ(h.launcher.probes, 1);
  // Each command is split the same way split_command_line splits it, and the launcher gets the
  // program and the parameters separately.
  EXPECT_EQ(h.launcher.hidden_runs,
            (std::vector<SplitCommand>{{"cmd", "/c  vol"},
                                       {"cmd", "/c  tasklist > log_09.$tmp"},
                                       {"cmd", "/c  del /q *.$tmp"}}));
  EXPECT_TRUE(h.launcher.console_runs.empty());
  EXPECT_EQ(h.runtime.pending_error(), 0);
}

TEST(ShellRunHidden, WithoutAnInterpreterEveryLineGoesToCommandCom) {
  RuntimeHarness h;
  h.launcher.interpreter_present = false;
  h.runtime.shell_run_hidden("cmd /c  vol", 2);
  h.runtime.shell_run_hidden("cmd /c  tree c:\\ /f > vsmk-dir.txt", 2);
  EXPECT_EQ(h.launcher.probes, 1);
  // The fallback prefixes "command.com /c " to the whole unsplit line and runs it in a console,
  // not hidden.
  EXPECT_EQ(h.launcher.console_runs,
            (std::vector<std::string>{"command.com /c cmd /c  vol",
                                      "command.com /c cmd /c  tree c:\\ /f > vsmk-dir.txt"}));
  EXPECT_TRUE(h.launcher.hidden_runs.empty());
  EXPECT_EQ(h.runtime.pending_error(), 0) << "a failure to start is silent";
}

TEST(ShellRunHidden, SetsTheCommandRunningFlagOnlyWhileTheProcessRuns) {
  for (bool interpreter_present : {true, false}) {
    SCOPED_TRACE(interpreter_present ? "interpreter" : "fallback");
    RuntimeHarness h;
    h.launcher.interpreter_present = interpreter_present;
    std::vector<bool> seen_while_running;
    // The hook runs at the moment each process starts, including the probe, so it records the flag
    // as the process saw it.
    h.launcher.while_running = [&] { seen_while_running.push_back(h.signals.command_running); };
    EXPECT_FALSE(h.signals.command_running);
    h.runtime.shell_run_hidden("cmd /c  netstat -an > log_15.$tmp", 2);
    h.runtime.shell_run_hidden("cmd /c  ipconfig /all > log_16.$tmp", 2);
    EXPECT_FALSE(h.signals.command_running);
    // The probe and two commands.
    EXPECT_EQ(seen_while_running, (std::vector<bool>{true, true, true}));
  }
}

struct BadCall {
  const char* name;
  std::string line;
  int options;
};

// A bad call is caught before any process starts. Since starts() counts probes too, even the probe
// for the interpreter never happens.
TEST(ShellRunHidden, AnEmptyLineOrAnOptionOtherThanTwoRaisesErrorFive) {
  const std::vector<BadCall> cases = {
      {"empty line", "", 2},       {"option 0", "cmd /c  vol", 0},
      {"option 1", "cmd /c  vol", 1}, {"option 3", "cmd /c  vol", 3},
      {"option 4", "cmd /c  vol", 4}, {"option -1", "cmd /c  vol", -1},
  };
  for (const BadCall& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeHarness h;
    h.runtime.shell_run_hidden(c.line, c.options);
    EXPECT_EQ(h.runtime.pending_error(), error_illegal_function_call);
    EXPECT_EQ(h.launcher.starts(), 0);
    EXPECT_FALSE(h.signals.command_running);
  }
}

// A folder of its own under the system's temporary folder, removed again.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    // mkdtemp replaces the XXXXXX in place in the string's buffer and creates the folder with that
    // unique name.
    std::string pattern = (fs::temp_directory_path() / "vestramok-launcher-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // The canonical path resolves symlinks in the temporary folder's path, so it compares equal
    // with the current folder the system reports after a change into it.
    path_ = fs::canonical(pattern);
  }
  ~TemporaryFolder() {
    // Using the error_code overload means a failed removal is ignored instead of throwing from a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct FakeCall {
  std::vector<std::string> args;
  std::string folder;
};

// The log is parsed line by line. A "call" line opens a new record, and later "arg " and "cwd "
// lines fill in its arguments and folder. Lines before the first "call" are ignored. A missing log
// yields an empty list, which is what TearDown expects from the decoy folders.
std::vector<FakeCall> calls_logged_in(const fs::path& folder) {
  std::vector<FakeCall> calls;
  std::ifstream log(folder / "calls.log");
  std::string line;
  while (std::getline(log, line)) {
    if (line == "call") {
      calls.emplace_back();
    } else if (!calls.empty() && line.rfind("arg ", 0) == 0) {
      calls.back().args.push_back(line.substr(4));
    } else if (!calls.empty() && line.rfind("cwd ", 0) == 0) {
      calls.back().folder = line.substr(4);
    }
  }
  return calls;
}

void install_fake_cmd(const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy_file(FAKE_CMD_PATH, folder / "cmd", fs::copy_options::overwrite_existing);
  fs::permissions(folder / "cmd", fs::perms::owner_all);
}

// The launcher made for `interpreter` (the executable's folder), started from
// `work` as the current folder. A copy of the stand-in also lies in the
// current folder and in a folder on PATH: neither may ever run.
class PosixLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_folder_ = fs::current_path();
    saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    fs::create_directories(interpreter_folder_);
    install_fake_cmd(work_folder_);
    install_fake_cmd(path_folder_);
    // PATH is prepended with the decoy folder, so any search through PATH for "cmd" would find
    // that copy first.
    setenv("PATH", (path_folder_.string() + ":" + saved_path_).c_str(), 1);
    fs::current_path(work_folder_);
  }
  // The folder and PATH are restored first, and then both decoys must show no calls. That check
  // holds for every test in this fixture.
  void TearDown() override {
    fs::current_path(saved_folder_);
    setenv("PATH", saved_path_.c_str(), 1);
    EXPECT_TRUE(calls_logged_in(work_folder_).empty()) << "a cmd in the current folder ran";
    EXPECT_TRUE(calls_logged_in(path_folder_).empty()) << "a cmd found through PATH ran";
  }

  std::unique_ptr<ProcessLauncher> launcher_with_interpreter() {
    install_fake_cmd(interpreter_folder_);
    return make_process_launcher(interpreter_folder_.string());
  }
  std::vector<FakeCall> interpreter_calls() const { return calls_logged_in(interpreter_folder_); }

  // Members are initialised in declaration order, so root_ exists before the three paths below are
  // built from it.
  TemporaryFolder root_;
  const fs::path interpreter_folder_ = root_.path() / "program";
  const fs::path work_folder_ = root_.path() / "work";
  const fs::path path_folder_ = root_.path() / "on-path";

 private:
  fs::path saved_folder_;
  std::string saved_path_;
};

TEST_F(PosixLauncherTest, PassesTheParametersAsOneUnchangedArgumentAndWaits) {
  const std::vector<std::string> parameter_strings = {
      "/c  systeminfo > log_01.$tmp",
      "/c  copy *.$tmp vsmk-sysinfo.txt",
      "/c  echo \"a  b\" ; $(touch planted) `touch planted` | x & y",
      "",
  };
  auto launcher = launcher_with_interpreter();
  for (const std::string& parameters : parameter_strings) launcher->run_hidden("cmd", parameters);
  // The stand-in notes its call only after a pause, so every call being in
  // the log proves the launcher waited for each.
  const std::vector<FakeCall> calls = interpreter_calls();
  ASSERT_EQ(calls.size(), parameter_strings.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].args, std::vector<std::string>{parameter_strings[i]});
  }
  // A shell reading the line would have created log_01.$tmp through the redirect, or planted
  // through touch, in the current folder.
  EXPECT_FALSE(fs::exists(work_folder_ / "log_01.$tmp")) << "no shell may read the line";
  EXPECT_FALSE(fs::exists(work_folder_ / "planted")) << "no shell may read the line";
}

TEST_F(PosixLauncherTest, InterpreterNamesInAnyCaseResolveToTheStandIn) {
  // These names differ only in letter case and in an optional ".exe".
  const std::vector<std::string> names = {"cmd", "cmd.exe", "CMD", "Cmd.Exe", "CMD.EXE"};
  auto launcher = launcher_with_interpreter();
  for (const std::string& name : names) launcher->run_hidden(name, "/c  ver");
  EXPECT_EQ(interpreter_calls().size(), names.size());
}

TEST_F(PosixLauncherTest, AnyOtherProgramIsDroppedSilently) {
  const std::vector<std::string> names = {
      "notepad.exe", "notepad", "sh", "/bin/sh", "command.com", "cmdx", "", "./cmd", "cmd.com",
  };
  auto launcher = launcher_with_interpreter();
  for (const std::string& name : names) launcher->run_hidden(name, "/c  ver");
  EXPECT_TRUE(interpreter_calls().empty());
}

TEST_F(PosixLauncherTest, ProbeStartsTheInterpreterWithVer) {
  auto launcher = launcher_with_interpreter();
  EXPECT_TRUE(launcher->probe_interpreter());
  const std::vector<FakeCall> calls = interpreter_calls();
  ASSERT_EQ(calls.size(), 1u);
  // The probe passes "/c ver" with a single blank, as one argument.
  EXPECT_EQ(calls[0].args, std::vector<std::string>{"/c ver"});
}

TEST_F(PosixLauncherTest, WithoutTheStandInBesideTheProgramTheProbeFailsAndNothingRuns) {
  auto launcher = make_process_launcher(interpreter_folder_.string());
  EXPECT_FALSE(launcher->probe_interpreter());
  launcher->run_hidden("cmd", "/c  vol");
  launcher->run_in_console("command.com /c cmd /c  vol");
}

TEST_F(PosixLauncherTest, TheChildRunsInTheCurrentFolder) {
  auto launcher = launcher_with_interpreter();
  launcher->run_hidden("cmd", "/c  vol");
  const std::vector<FakeCall> calls = interpreter_calls();
  ASSERT_EQ(calls.size(), 1u);
  // The child's folder must equal the test process's current folder, which SetUp made the work
  // folder.
  EXPECT_EQ(fs::path(calls[0].folder), work_folder_);
}

// Points this process's standard output and error at a file for as long as
// it lives, so whatever a child writes there can be read back.
class CapturedStandardStreams {
 public:
  explicit CapturedStandardStreams(const fs::path& file) {
    // stdio buffers are flushed first, so output written before the capture goes to the old
    // streams and not to the file.
    std::fflush(stdout);
    std::fflush(stderr);
    saved_out_ = dup(STDOUT_FILENO);
    saved_err_ = dup(STDERR_FILENO);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Descriptors 1 and 2 now point at the file, so any child that inherits them would write
    // there. The original descriptor is closed because the duplicates keep the file open.
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~CapturedStandardStreams() {
    // Output buffered during the capture is flushed into the file before the saved descriptors are
    // put back.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out_, STDOUT_FILENO);
    dup2(saved_err_, STDERR_FILENO);
    close(saved_out_);
    close(saved_err_);
  }
  CapturedStandardStreams(const CapturedStandardStreams&) = delete;
  CapturedStandardStreams& operator=(const CapturedStandardStreams&) = delete;

 private:
  int saved_out_ = -1;
  int saved_err_ = -1;
};

TEST_F(PosixLauncherTest, TheChildsStandardStreamsReachNoScreen) {
  auto launcher = launcher_with_interpreter();
  const fs::path captured = root_.path() / "captured.txt";
  {
    CapturedStandardStreams capture(captured);
    launcher->probe_interpreter();
    launcher->run_hidden("cmd", "/c  systeminfo > log_01.$tmp");
  }
  ASSERT_EQ(interpreter_calls().size(), 2u);
  std::ifstream file(captured);
  std::stringstream text;
  text << file.rdbuf();
  // The text searched for, "fake cmd", must be absent from the capture. It would be there if the
  // children had inherited this process's standard output or error.
  EXPECT_EQ(text.str().find("fake cmd"), std::string::npos) << text.str();
}

TEST(WorkingFolder, IsTheFolderThatHoldsTheExecutable) {
  // TEST_BINARY_FOLDER comes from the build and is made canonical, so it can be compared with the
  // folder the executable is found in.
  EXPECT_EQ(fs::path(executable_folder()), fs::canonical(TEST_BINARY_FOLDER));
}

TEST(WorkingFolder, MakeCurrentFolderChangesTheFolderOrFailsWithoutChange) {
  const fs::path saved = fs::current_path();
  TemporaryFolder folder;
  EXPECT_TRUE(make_current_folder(folder.path().string()));
  EXPECT_EQ(fs::current_path(), folder.path());
  // A missing folder and an empty name both return false, and the current folder stays where the
  // first call put it.
  EXPECT_FALSE(make_current_folder((folder.path() / "missing").string()));
  EXPECT_FALSE(make_current_folder(""));
  EXPECT_EQ(fs::current_path(), folder.path());
  fs::current_path(saved);
}

}  // namespace
}  // namespace platform
