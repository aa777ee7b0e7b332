// The Windows launcher against the real interpreter of the system the tests
// run on. Each test works in a scratch folder of its own, made the current
// folder as the program makes its own folder current.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "process_launcher.h"
#include "working_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so "\r\n" stays as written; a missing file gives an empty string, so a
// comparison fails rather than throws.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The buffer starts zeroed, so a failed call gives an empty string.
std::string system_folder() {
  char folder[MAX_PATH] = {};
  GetSystemDirectoryA(folder, MAX_PATH);
  return folder;
}

// The stand-in that must never run; it lies beside the test executable.
fs::path planted_program() { return fs::path(executable_folder()) / "planted_program.exe"; }

class LauncherTest : public testing::Test {
 protected:
  // The name joins the process ID and test name so runs and cases never share a folder.
  // Parameterized names contain '/', as in "IsStarted.../0", and that becomes '_' to keep one path
  // component; remove_all clears leftovers from an earlier run.
  void SetUp() override {
    previous_ = fs::current_path();
    std::string name = "vestramok-launcher-" + std::to_string(GetCurrentProcessId()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) c = c == '/' ? '_' : c;
    scratch_ = fs::temp_directory_path() / name;
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
    ASSERT_TRUE(make_current_folder(scratch_.string()));
  }

  // Leaves the scratch folder before deleting it, since Windows does not remove a folder that is a
  // process's current folder; the error_code overload keeps teardown from throwing.
  void TearDown() override {
    make_current_folder(previous_.string());
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  // The copy carries the given name, so a search of the working folder by that name would find it.
  void plant(const std::string& name) {
    ASSERT_TRUE(fs::copy_file(planted_program(), scratch_ / name));
  }
  // The planted program writes its trace into its current folder, which for anything the launcher
  // starts here is the scratch folder.
  bool planted_ran() const { return fs::exists(scratch_ / "planted.txt"); }

  // Built when the fixture is constructed, before SetUp changes the current folder.
  std::unique_ptr<ProcessLauncher> launcher_ = make_process_launcher(executable_folder());
  fs::path scratch_;

 private:
  fs::path previous_;
};

TEST_F(LauncherTest, ProbeStartsTheSystemsInterpreter) {
  EXPECT_TRUE(launcher_->probe_interpreter());
}

TEST_F(LauncherTest, ProbeIgnoresAnInterpreterPlantedInTheWorkingFolder) {
  plant("cmd.exe");
  EXPECT_TRUE(launcher_->probe_interpreter());
  EXPECT_FALSE(planted_ran());
}

TEST_F(LauncherTest, RunHiddenReturnsOnlyWhenTheInterpreterHasEnded) {
  // The file is read right after run_hidden returns, so both lines being there shows the call
  // waited for the interpreter to end.
  launcher_->run_hidden("cmd", "/c  echo first> waited.txt& echo second>> waited.txt");
  EXPECT_EQ(read_file(scratch_ / "waited.txt"), "first\r\nsecond\r\n");
}

TEST_F(LauncherTest, ParametersReachTheInterpreterUnchanged) {
  // The double spaces and the '$' in the file name must survive the launcher unchanged.
  launcher_->run_hidden("cmd", "/c  echo one  two> log_01.$tmp");
  EXPECT_EQ(read_file(scratch_ / "log_01.$tmp"), "one  two\r\n");
}

// Both spellings, with and without extension, name a program that sits in the current folder;
// neither may start it.
TEST_F(LauncherTest, OnlyTheInterpreterIsStarted) {
  plant("planted_program.exe");
  launcher_->run_hidden("planted_program", "");
  launcher_->run_hidden("planted_program.exe", "");
  EXPECT_FALSE(planted_ran());
}

class InterpreterName : public LauncherTest, public testing::WithParamInterface<const char*> {};

TEST_P(InterpreterName, IsStartedFromTheSystemFolderNeverFromTheWorkingFolder) {
  plant("cmd.exe");
  launcher_->run_hidden(GetParam(), "/c  echo real> real.txt");
  EXPECT_EQ(read_file(scratch_ / "real.txt"), "real\r\n");
  EXPECT_FALSE(planted_ran());
}

// Windows file names ignore case, so every spelling must still reach the system's interpreter.
INSTANTIATE_TEST_SUITE_P(Spellings, InterpreterName,
                         testing::Values("cmd", "cmd.exe", "CMD", "Cmd.Exe"));

// The fallback starts "command.com" from the system folder, which 64-bit
// Windows no longer has; a stand-in is put there for the test, which needs
// write access to that folder (as under Wine).
TEST_F(LauncherTest, FallbackRunsTheLineInANewConsoleOfItsOwn) {
  const fs::path command_com = fs::path(system_folder()) / "command.com";
  ASSERT_FALSE(fs::exists(command_com)) << "a real command.com is in the system folder";
  std::error_code denied;
  // The error_code overload turns a refused copy into a skip rather than an exception.
  fs::copy_file(planted_program(), command_com, denied);
  if (denied) GTEST_SKIP() << "the system folder is not writable: " << denied.message();

  launcher_->run_in_console("command.com /c cmd /c  echo x> out.txt");
  // Removed before the checks, so a failed expectation does not leave it in the system folder.
  fs::remove(command_com);

  std::istringstream trace(read_file(scratch_ / "planted.txt"));
  std::string command_line, console;
  std::getline(trace, command_line);
  std::getline(trace, console);
  EXPECT_EQ(command_line, "command.com /c cmd /c  echo x> out.txt");
  // The second line is the child's GetConsoleWindow printed with %p; it must differ from a null
  // handle's text and from this process's own console printed the same way.
  EXPECT_NE(console, "0000000000000000") << "no console window";
  char own_console[32] = {};
  std::snprintf(own_console, sizeof own_console, "%p", static_cast<void*>(GetConsoleWindow()));
  EXPECT_NE(console, own_console) << "the console of the caller was shared";
}

// Without command.com the call must return without running anything, so out.txt never appears.
TEST_F(LauncherTest, FallbackWithoutCommandComIsDroppedSilently) {
  ASSERT_FALSE(fs::exists(fs::path(system_folder()) / "command.com"));
  launcher_->run_in_console("command.com /c cmd /c  echo x> out.txt");
  EXPECT_FALSE(fs::exists(scratch_ / "out.txt"));
}

}  // namespace
}  // namespace platform
