// VESTRAMOK as a user meets it: the program and its interpreter copied into a
// folder whose path holds a blank and a dollar sign, started from another
// folder, driven by keys typed into its window, its screen read back from
// screenshots and its reports read from its folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "program_run.h"
#include "x11_client.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

bool any_name_ends_with(const fs::path& folder, const std::string& ending) {
  for (const auto& name : names_in(folder))
    if (name.ends_with(ending)) return true;
  return false;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display_name().empty()) << "Xvfb did not start";
    std::string pattern = (fs::temp_directory_path() / "vsmk e2e $HOME.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::copy_file(VESTRAMOK_BINARY, folder_ / "vestramok");
    fs::copy_file(CMD_STANDIN_BINARY, folder_ / "cmd");
    // Started from elsewhere: the program must still work in its own folder.
    started_from_ = fs::current_path();
  }

  void TearDown() override {
    run_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Starts the program and waits until its menu asks for a choice.
  void start_program() {
    run_ = std::make_unique<screen::ProgramRun>((folder_ / "vestramok").string(),
                                                std::vector<std::string>{}, display());
    ASSERT_TRUE(run_->started());
    const auto window = client_.find_window("VESTRAMOK Ver 2.0", 10s);
    ASSERT_TRUE(window) << "no window";
    window_ = *window;
    // What a window manager would do: a window partly off screen cannot be
    // read back.
    client_.move_to_origin(window_);
    client_.give_keyboard(window_);
    ASSERT_TRUE(client_.wait_for_row(window_, 21, " > Select an option: ", 10s))
        << "no menu; the screen shows:\n" << shown();
  }

  const std::string& display() const { return server_.display_name(); }

  // The screen as text, for failure messages.
  std::string shown() {
    const screen::DecodedScreen now = client_.read_screen(window_);
    std::string text;
    for (int row = 1; row <= 25; ++row) text += now.row_text(row) + "\n";
    return text;
  }

  void type_line(const std::string& line) { ASSERT_TRUE(screen::type_line(display(), line)); }

  // Reads the screen until `text` stands at `row`, `column`.
  std::optional<screen::DecodedScreen> wait_for_text(int row, int column, const std::string& text,
                                                     std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      screen::DecodedScreen shown = client_.read_screen(window_);
      if (shown.row_text(row).substr(std::size_t(column - 1), text.size()) == text) return shown;
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }

  // Starts the program with an interpreter whose task-list command takes two
  // seconds, starts the task scan and returns once that command runs.
  void start_slow_command() {
    fs::rename(folder_ / "cmd", folder_ / "cmd-real");
    fs::copy_file(SLOW_CMD_BINARY, folder_ / "cmd");
    ASSERT_NO_FATAL_FAILURE(start_program());
    type_line("t");
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!fs::exists(folder_ / "slow_command_started") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(folder_ / "slow_command_started"));
  }

  // The program ends with exit code 0 once the running command has ended,
  // before the scan goes on: the command's log is written, the logs stay
  // and no report is made.
  void expect_end_after_the_running_command() {
    EXPECT_FALSE(run_->wait_for_exit(500ms)) << "ended while its command still ran";
    EXPECT_EQ(run_->wait_for_exit(10s), 0);
    EXPECT_TRUE(fs::exists(folder_ / "log_09.$tmp"));
    EXPECT_TRUE(fs::exists(folder_ / "log_10.$tmp"));
    EXPECT_FALSE(fs::exists(folder_ / "vsmk-taskman.txt"));
  }

  // Ends the end pause with a key and quits from the menu.
  void leave_and_quit() {
    ASSERT_TRUE(screen::type_keys(display(), {"space"}));
    ASSERT_TRUE(client_.wait_for_row(window_, 21, " > Select an option: ", 10s));
    type_line("q");
    EXPECT_EQ(run_->wait_for_exit(10s), 0);
  }

  screen::XvfbServer server_;
  screen::X11Client client_{server_.display_name()};
  fs::path folder_;
  fs::path started_from_;
  std::unique_ptr<screen::ProgramRun> run_;
  screen::WindowId window_ = 0;
};

TEST_F(ProgramTest, ShowsTheMenuInItsCaptionedWindowAndQuitsWithExitCodeZero) {
  ASSERT_NO_FATAL_FAILURE(start_program());
  EXPECT_EQ(client_.caption(window_), "VESTRAMOK Ver 2.0");
  EXPECT_EQ(client_.size(window_), (screen::WindowSize{640, 400}));
  const screen::DecodedScreen menu = client_.read_screen(window_);
  EXPECT_EQ(menu.row_text(2).substr(30, 21), "-[VESTRAMOK Ver 2.0]-");
  EXPECT_EQ(menu.row_text(5).substr(1, 38), "  [F] Full Scan                       ");
  EXPECT_EQ(menu.row_text(13).substr(3, 8), "[Q] Quit");
  EXPECT_EQ(menu.cell(1, 1).ch, 0xDA);
  EXPECT_EQ(menu.cell(3, 40).ch, 0xC2);
  EXPECT_EQ(menu.cell(20, 80).ch, 0xD9);
  // Bright white on blue, the bars bright white on red.
  EXPECT_EQ(menu.cell(5, 5).foreground, 15);
  EXPECT_EQ(menu.cell(5, 5).background, 1);
  EXPECT_EQ(menu.cell(2, 35).background, 4);
  EXPECT_EQ(menu.cell(2, 1).background, 1);
  EXPECT_EQ(menu.cell(19, 79).background, 4);
  type_line("q");
  EXPECT_EQ(run_->wait_for_exit(10s), 0);
}

// Ctrl with a digit or punctuation key that has no control code on a PC
// keyboard types nothing: the "q" after them is the whole line and quits.
TEST_F(ProgramTest, CtrlWithKeysWithoutControlCodeTypesNothing) {
  ASSERT_NO_FATAL_FAILURE(start_program());
  ASSERT_TRUE(screen::type_keys(display(), {"ctrl+3", "ctrl+5", "ctrl+8", "ctrl+slash", "ctrl+1"}));
  type_line("q");
  EXPECT_EQ(run_->wait_for_exit(10s), 0) << shown();
}

TEST_F(ProgramTest, SystemScanJoinsItsLogsIntoItsReportBesideTheProgram) {
  ASSERT_NO_FATAL_FAILURE(start_program());
  type_line("s");
  const auto done = wait_for_text(8, 41, "Press any Key", 120s);
  ASSERT_TRUE(done) << "the scan did not reach its end pause";
  EXPECT_EQ(done->row_text(5).substr(40, 39), "System" + std::string(28, '.') + "DONE!");
  EXPECT_EQ(done->row_text(7).substr(40, 21), "open VSMK-SYSINFO.TXT");

  const std::string report = read_file(folder_ / "vsmk-sysinfo.txt");
  EXPECT_NE(report.find("Host Name"), std::string::npos);  // systeminfo
  EXPECT_NE(report.find("Serial Number"), std::string::npos);  // vol
  EXPECT_FALSE(any_name_ends_with(folder_, ".$tmp"));
  // A dollar sign swallowed by a shell would leave "log_01." behind.
  EXPECT_FALSE(any_name_ends_with(folder_, "."));
  EXPECT_FALSE(fs::exists(started_from_ / "vsmk-sysinfo.txt"));
  EXPECT_FALSE(fs::exists(started_from_ / "log_01."));
  leave_and_quit();
}

TEST_F(ProgramTest, DirectoryScanWritesItsTreeStraightIntoItsReport) {
  std::ofstream(folder_ / "left by an earlier scan.$tmp") << "earlier\n";
  ASSERT_NO_FATAL_FAILURE(start_program());
  type_line("d");
  const auto done = wait_for_text(8, 41, "Press any Key", 120s);
  ASSERT_TRUE(done) << "the scan did not reach its end pause";
  EXPECT_EQ(done->row_text(5).substr(40, 39), "Directory" + std::string(25, '.') + "DONE!");

  const std::string listing = read_file(folder_ / "vsmk-dir.txt");
  // The listing starts at the program's folder, although "cd\" ran before.
  EXPECT_NE(listing.find("vestramok"), std::string::npos);
  // and a listing of the file system's root would run to thousands of lines.
  EXPECT_LT(std::count(listing.begin(), listing.end(), '\n'), 40);
  // A direct scan leaves other scans' log files alone.
  EXPECT_TRUE(fs::exists(folder_ / "left by an earlier scan.$tmp"));
  leave_and_quit();
}

// The close button while a command runs: the command is awaited, the
// program then ends with exit code 0, and the log files it left are joined
// into the next scan's report and deleted.
TEST_F(ProgramTest, CloseDuringACommandEndsAfterItAndTheNextScanTakesTheLogs) {
  ASSERT_NO_FATAL_FAILURE(start_slow_command());
  client_.press_close_button(window_);
  expect_end_after_the_running_command();
  const std::string task_list = read_file(folder_ / "log_09.$tmp");
  ASSERT_NE(task_list.find("Image Name"), std::string::npos);

  ASSERT_NO_FATAL_FAILURE(start_program());
  type_line("s");
  ASSERT_TRUE(wait_for_text(8, 41, "Press any Key", 120s));
  const std::string report = read_file(folder_ / "vsmk-sysinfo.txt");
  EXPECT_NE(report.find(task_list.substr(0, 200)), std::string::npos);
  EXPECT_FALSE(any_name_ends_with(folder_, ".$tmp"));
  leave_and_quit();
}

// How the window can go from under the program: destroyed by another
// program, its client's connection killed, or the X server ended.
enum class WindowLoss { Destroyed, ClientKilled, ServerKilled };

std::string name_of(WindowLoss loss) {
  switch (loss) {
    case WindowLoss::Destroyed: return "WindowDestroyed";
    case WindowLoss::ClientKilled: return "ClientKilled";
    case WindowLoss::ServerKilled: return "ServerKilled";
  }
  return "";
}

void PrintTo(WindowLoss loss, std::ostream* out) { *out << name_of(loss); }

class WindowLossTest : public ProgramTest, public testing::WithParamInterface<WindowLoss> {
 protected:
  // xdotool's `command` on the program's window.
  void xdotool_on_window(const std::string& command) {
    const std::vector<std::string> args = {command, std::to_string(window_)};
    ASSERT_EQ(screen::run_to_end("/usr/bin/xdotool", args, display(), 10s), 0) << command;
  }

  void lose_window() {
    switch (GetParam()) {
      case WindowLoss::Destroyed: return xdotool_on_window("windowclose");  // XDestroyWindow
      case WindowLoss::ClientKilled: return xdotool_on_window("windowkill");  // XKillClient
      case WindowLoss::ServerKilled:
        client_.disconnect();
        return server_.kill_now();
    }
  }
};

// The loss counts as the close button: no crash, exit code 0.
TEST_P(WindowLossTest, AtTheMenuEndsWithExitCodeZero) {
  ASSERT_NO_FATAL_FAILURE(start_program());
  ASSERT_NO_FATAL_FAILURE(lose_window());
  EXPECT_EQ(run_->wait_for_exit(10s), 0);
}

TEST_P(WindowLossTest, DuringACommandEndsAfterItAsTheCloseButtonDoes) {
  ASSERT_NO_FATAL_FAILURE(start_slow_command());
  ASSERT_NO_FATAL_FAILURE(lose_window());
  expect_end_after_the_running_command();
}

INSTANTIATE_TEST_SUITE_P(Program, WindowLossTest,
                         testing::Values(WindowLoss::Destroyed, WindowLoss::ClientKilled,
                                         WindowLoss::ServerKilled),
                         [](const auto& loss) { return name_of(loss.param); });

}  // namespace
