// The Windows build as a user of Windows meets it, under Wine: the
// cross-built vestramok.exe in a folder of its own on a virtual X server,
// keys typed with xdotool, the screen read back from screenshots, and every
// command run by Wine's own interpreter and tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "expected_menu.h"
#include "program_run.h"
#include "wine_session.h"
#include "x11_client.h"
#include "xvfb_server.h"
// Xlib's macros (None, Bool) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using wine::caption;
using wine::exit_timeout;
using wine::scan_timeout;
using wine::screen_timeout;
const fs::path windows_build = WINDOWS_BUILD_DIR;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The captions of the top-level windows a user can see.
std::vector<std::string> visible_captions(const std::string& display_name) {
  std::vector<std::string> captions;
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return captions;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    char* name = nullptr;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && XFetchName(display, children[i], &name) && name) {
      captions.emplace_back(name);
      XFree(name);
    }
  }
  if (children) XFree(children);
  XCloseDisplay(display);
  return captions;
}

// Puts the window above the others, such as Notepad opened over it: with
// no window manager, the test raises it itself.
void raise_window(const std::string& display_name, screen::WindowId window) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return;
  XRaiseWindow(display, window);
  XSync(display, False);
  XCloseDisplay(display);
}

class WineProgram : public testing::Test {
 protected:
  static void SetUpTestSuite() { wine::use_prefix(); }

  void SetUp() override {
    ASSERT_FALSE(server_.display_name().empty()) << "Xvfb did not start";
    client_ = std::make_unique<screen::X11Client>(server_.display_name());
    ASSERT_TRUE(client_->connected());
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = wine::program_folder(name);
    wine::end_wine(server_.display_name());
  }

  // Whatever Wine still runs (Notepad, the interpreter) ends with the test.
  void TearDown() override {
    program_.reset();
    wine::end_wine(server_.display_name());
  }

  // Starts the program from a folder other than its own and waits for the
  // menu's prompt.
  void start() {
    program_ = wine::start_program(folder_ / "vestramok.exe", server_.display_name());
    ASSERT_TRUE(program_->started());
    const auto found = wine::wait_for_menu(*client_);
    ASSERT_TRUE(found) << "no window captioned \"" << caption << "\" with the menu's prompt";
    window_ = *found;
    client_->give_keyboard(window_);
  }

  // Reads the screen until `text` stands at `row`, `column`.
  std::optional<screen::DecodedScreen> wait_for_text(int row, int column, const std::string& text,
                                                     std::chrono::milliseconds timeout) {
    return wine::wait_for_text(*client_, window_, row, column, text, timeout);
  }

  bool type_line(const std::string& text) { return screen::type_line(server_.display_name(), text); }
  bool type_keys(const std::vector<std::string>& keys) {
    return screen::type_keys(server_.display_name(), keys);
  }

  // Notepad shows the report; the interpreter that started it waits for it
  // and is hidden meanwhile. Closing it as a user would lets the scan end.
  void close_notepad_with(const std::string& report) {
    const auto notepad = client_->find_window(report + " - Notepad", scan_timeout);
    ASSERT_TRUE(notepad) << "Notepad was not handed " << report;
    for (const std::string& shown : visible_captions(server_.display_name())) {
      EXPECT_EQ(shown.find("cmd.exe"), std::string::npos) << "a visible window: " << shown;
    }
    client_->press_close_button(*notepad);
  }

  // Waits for the end pause and checks the scan's status panel: each DONE
  // line ends in column 79.
  void expect_scan_finished(const std::vector<int>& done_rows, const std::string& open_line) {
    const auto s = wait_for_text(8, 41, "Press any Key", scan_timeout);
    ASSERT_TRUE(s) << "no end pause";
    EXPECT_EQ(s->row_text(4).substr(40, 28), "Scan started... please wait.");
    for (const int row : done_rows) {
      EXPECT_EQ(s->row_text(row).substr(74, 5), "DONE!") << "row " << row << ": " << s->row_text(row);
    }
    EXPECT_EQ(s->row_text(6).substr(40, 29), "Scan is finisched. For result");
    EXPECT_EQ(s->row_text(7).substr(40, open_line.size()), open_line);
  }

  // Any key ends the pause; the menu comes back, and "q" ends the program.
  void quit_from_end_pause() {
    ASSERT_TRUE(type_keys({"space"}));
    ASSERT_TRUE(wait_for_text(8, 1, expected_menu::row(8), screen_timeout))
        << "the menu did not come back";
    ASSERT_TRUE(type_line("q"));
    EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
  }

  std::vector<fs::path> temporary_logs() const {
    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() == ".$tmp") logs.push_back(entry.path());
    }
    return logs;
  }

  // The report Wine's tools write for the system scan's lines, made by
  // Wine's interpreter in a folder of its own beside the program's.
  std::string reference_system_report() {
    const fs::path reference = folder_.parent_path() / "reference-system-report";
    fs::remove_all(reference);
    fs::create_directories(reference);
    const fs::path previous = fs::current_path();
    fs::current_path(reference);
    screen::run_to_end(WINE_PROGRAM,
                       {"cmd", "/c",
                        "systeminfo > log_01.$tmp& vol > log_02.$tmp& compact > log_03.$tmp& "
                        "driverquery /v > log_04.$tmp& gpresult /z > log_05.$tmp& "
                        "copy *.$tmp vsmk-sysinfo.txt > nul"},
                       server_.display_name(), scan_timeout);
    fs::current_path(previous);
    return read_file(reference / "vsmk-sysinfo.txt");
  }

  screen::XvfbServer server_;
  std::unique_ptr<screen::X11Client> client_;
  std::unique_ptr<screen::ProgramRun> program_;
  screen::WindowId window_ = 0;
  fs::path folder_;
};

// The box's lines, the red banner and notice bars over them, the prompt.
TEST_F(WineProgram, ShowsTheMenuWithItsCaption) {
  start();
  const screen::DecodedScreen s = client_->read_screen(window_);
  for (int row = 1; row <= 25; ++row) {
    const std::string shown = s.row_text(row);
    std::string expected = expected_menu::row(row);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] == '?') expected[i] = shown[i];  // the notice's wording
    }
    EXPECT_EQ(shown, expected) << "row " << row;
  }
  for (const int row : {1, 2, 10, 19, 21}) {
    for (const int column : {1, 2, 40, 79, 80}) {
      EXPECT_EQ(s.cell(row, column).background, expected_menu::in_a_bar(row, column) ? 4 : 1)
          << row << "," << column;
    }
  }
  EXPECT_EQ(s.cell(2, 31).foreground, 15);
  EXPECT_EQ(s.cell(21, 2).foreground, 15);
  EXPECT_EQ(client_->caption(window_), caption);
}

TEST_F(WineProgram, SystemScanLeavesWhatWinesToolsWroteAndNoTemporaryLog) {
  start();
  ASSERT_TRUE(type_line("s"));
  close_notepad_with("vsmk-sysinfo.txt");
  expect_scan_finished({5}, "open VSMK-SYSINFO.TXT");

  const std::string report = read_file(folder_ / "vsmk-sysinfo.txt");
  EXPECT_NE(report.find("Volume Serial Number is"), std::string::npos) << report;
  EXPECT_EQ(report, reference_system_report());
  EXPECT_TRUE(temporary_logs().empty());
  quit_from_end_pause();
}

// Wine has no tree; the scan runs on all the same.
TEST_F(WineProgram, DirectoryScanWithoutItsToolStillFinishes) {
  start();
  ASSERT_TRUE(type_line("d"));
  close_notepad_with("vsmk-dir.txt");
  expect_scan_finished({5}, "open VSMK-DIR.TXT");
  EXPECT_TRUE(fs::exists(folder_ / "vsmk-dir.txt"));
  quit_from_end_pause();
}

TEST_F(WineProgram, QuitEndsWithExitCodeZero) {
  start();
  ASSERT_TRUE(type_line("q"));
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

TEST_F(WineProgram, CloseButtonEndsWithExitCodeZero) {
  start();
  client_->press_close_button(window_);
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

// The close button asks; it destroys nothing. While Notepad holds the
// interpreter, the window stays and the program waits for the command.
TEST_F(WineProgram, CloseButtonDuringACommandEndsTheProgramOnceTheCommandHasEnded) {
  start();
  ASSERT_TRUE(type_line("s"));
  const auto notepad = client_->find_window("vsmk-sysinfo.txt - Notepad", scan_timeout);
  ASSERT_TRUE(notepad);
  client_->press_close_button(window_);
  EXPECT_FALSE(program_->wait_for_exit(2s)) << "ended while the command still ran";
  EXPECT_TRUE(client_->find_window(caption, 0ms)) << "the window was destroyed";
  raise_window(server_.display_name(), window_);
  EXPECT_TRUE(wait_for_text(4, 41, "Scan started... please wait.", screen_timeout))
      << "the window no longer shows the screen";
  client_->press_close_button(*notepad);
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

class WineProgramKeys : public WineProgram, public testing::WithParamInterface<const char*> {};

TEST_P(WineProgramKeys, EndTheProgramWithExitCodeZero) {
  start();
  ASSERT_TRUE(type_keys({GetParam()}));
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

INSTANTIATE_TEST_SUITE_P(AltF4AndCtrlBreak, WineProgramKeys, testing::Values("alt+F4", "ctrl+Pause"));

// The key that ends a pause is swallowed: "x" never reaches the line, so
// the line is "q".
TEST_F(WineProgram, PauseHoldsUntilTheNextKeyWhichIsSwallowed) {
  start();
  ASSERT_TRUE(type_keys({"Pause"}));
  ASSERT_TRUE(type_keys({"x"}));
  ASSERT_TRUE(type_line("q"));
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

// Num Lock switched on while Ctrl is held pauses too; Ctrl is held past
// a pass of the main loop, which looks at the lock keys.
TEST_F(WineProgram, CtrlNumLockPausesUntilTheNextKeyWhichIsSwallowed) {
  start();
  ASSERT_EQ(screen::run_to_end("/usr/bin/xdotool",
                               {"keydown", "ctrl", "key", "Num_Lock", "sleep", "0.3", "keyup", "ctrl"},
                               server_.display_name(), screen_timeout),
            0);
  ASSERT_TRUE(type_keys({"x"}));
  ASSERT_TRUE(type_line("q"));
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

// Ctrl with Enter, Tab and Backspace at the menu prompt, as the PC keyboard
// gives them: Ctrl+Enter and Ctrl+Tab add nothing to the line,
// Ctrl+Backspace stores 127 and shows its glyph, and Ctrl+M ends the line
// as Enter does: the line "q" quits.
TEST_F(WineProgram, CtrlKeysAtThePromptGiveWhatAPcKeyboardGives) {
  start();
  ASSERT_TRUE(type_keys({"q", "ctrl+Return", "ctrl+Tab", "ctrl+BackSpace"}));
  EXPECT_TRUE(wait_for_text(21, 22, "q\x7f ", screen_timeout))
      << client_->read_screen(window_).row_text(21);
  ASSERT_TRUE(type_keys({"BackSpace", "ctrl+m"}));
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

// One file to copy: every DLL the program imports is a part of Windows.
TEST(WindowsProgram, ImportsOnlyDllsOfWindowsItself) {
  const std::set<std::string> windows_dlls = {"ADVAPI32.dll", "GDI32.dll",    "KERNEL32.dll",
                                              "msvcrt.dll",   "ole32.dll",    "OPENGL32.dll",
                                              "SHELL32.dll",  "USER32.dll",   "WINMM.dll"};
  const std::string command =
      std::string(MINGW_OBJDUMP) + " -p '" + (windows_build / "dist" / "vestramok.exe").string() + "'";
  std::FILE* headers = popen(command.c_str(), "r");
  ASSERT_NE(headers, nullptr);
  std::vector<std::string> imported;
  char line[512];
  while (std::fgets(line, sizeof line, headers)) {
    const std::string text(line);
    const std::size_t at = text.find("DLL Name: ");
    if (at != std::string::npos) imported.push_back(text.substr(at + 10, text.find_last_not_of("\r\n") - at - 9));
  }
  ASSERT_EQ(pclose(headers), 0);
  ASSERT_FALSE(imported.empty());
  for (const std::string& dll : imported) EXPECT_TRUE(windows_dlls.contains(dll)) << dll;
}

TEST_F(WineProgram, Win32UnitTestsPass) {
  EXPECT_EQ(screen::run_to_end(WINE_PROGRAM, {(windows_build / "tests/win32/win32_tests.exe").string()},
                               server_.display_name(), scan_timeout),
            0);
}

}  // namespace
