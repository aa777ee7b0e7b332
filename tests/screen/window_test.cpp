// The window as a user sees it: the test program on a virtual X server of
// its own, keys typed with xdotool, the screen read back from screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program_run.h"
#include "x11_client.h"
#include "xvfb_server.h"

using namespace std::chrono_literals;
using screen::DecodedScreen;
using screen::WindowSize;

namespace {

constexpr auto window_timeout = 10s;
constexpr auto screen_timeout = 5s;
constexpr auto exit_timeout = 5s;
const WindowSize client_size{640, 400};
const WindowSize screen_size{screen::screen_width, screen::screen_height};

// A full-screen picture on the 1024 x 768 screen, as 0xRRGGBB.
class FullScreenPicture {
 public:
  explicit FullScreenPicture(std::vector<screen::Rgb> pixels) : pixels_(std::move(pixels)) {}

  bool complete() const {
    return pixels_.size() == std::size_t(screen::screen_width * screen::screen_height);
  }
  screen::Rgb pixel(int x, int y) const { return pixels_[std::size_t(y * screen::screen_width + x)]; }
  // The 640 x 400 proportions kept on a 4:3 screen: black bars above and
  // below the 1024 x 640 picture, whose row 14 is blank blue in the middle.
  bool letterboxed() const { return pixel(500, 10) == 0x000000u && pixel(500, 400) == 0x0000AAu; }
  // Stretched over the whole screen: blue from the top row to the bottom
  // right corner.
  bool stretched() const { return pixel(500, 5) == 0x0000AAu && pixel(1020, 760) == 0x0000AAu; }
  // The nearest pixel of the frame gives only palette colours; smoothing
  // blends them at the glyphs' edges.
  bool smoothed() const {
    return std::any_of(pixels_.begin(), pixels_.end(),
                       [](screen::Rgb colour) { return screen::palette_number(colour) < 0; });
  }

 private:
  std::vector<screen::Rgb> pixels_;
};

class EchoWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display_name().empty()) << "Xvfb did not start";
    client_ = std::make_unique<screen::X11Client>(server_.display_name());
    ASSERT_TRUE(client_->connected());
  }

  // Starts the program and waits for its first screen.
  void start(const std::vector<std::string>& args = {}) {
    program_ = std::make_unique<screen::ProgramRun>(ECHO_PROGRAM, args, server_.display_name());
    ASSERT_TRUE(program_->started());
    const auto found = client_->find_window("Echo Test", window_timeout);
    ASSERT_TRUE(found) << "no window captioned \"Echo Test\"";
    window_ = *found;
    client_->move_to_origin(window_);
    ASSERT_TRUE(client_->wait_for_row(window_, 1, "ECHO READY", screen_timeout));
    client_->give_keyboard(window_);
  }

  bool type_line(const std::string& text) { return screen::type_line(server_.display_name(), text); }
  bool type_keys(const std::vector<std::string>& keys) {
    return screen::type_keys(server_.display_name(), keys);
  }
  // Captures the full screen until `shows` holds for it or the time is up.
  FullScreenPicture wait_for_picture(const std::function<bool(const FullScreenPicture&)>& shows) {
    const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
    for (;;) {
      FullScreenPicture picture(client_->capture(window_, screen::screen_width, screen::screen_height));
      if (!picture.complete() || shows(picture) || std::chrono::steady_clock::now() >= deadline)
        return picture;
    }
  }
  // The row where the program echoes the n-th line typed (from 1).
  static int echo_row(int n) { return 3 + 2 * n - 1; }

  screen::XvfbServer server_;
  std::unique_ptr<screen::X11Client> client_;
  std::unique_ptr<screen::ProgramRun> program_;
  screen::WindowId window_ = 0;
};

TEST_F(EchoWindow, ShowsThePageInItsColoursAndGlyphs) {
  start();
  const DecodedScreen s = client_->read_screen(window_);
  EXPECT_EQ(s.row_text(1), "ECHO READY" + std::string(70, ' '));
  EXPECT_EQ(s.cell(1, 1).foreground, 15);
  EXPECT_EQ(s.cell(1, 1).background, 1);
  EXPECT_EQ(s.cell(12, 40).background, 1);  // cleared in blue
  EXPECT_EQ(s.row_text(25).substr(0, 12), "\xC9\xCD\xBB\xB3\xDB status");
  EXPECT_EQ(s.cell(25, 1).foreground, 14);
  EXPECT_EQ(s.cell(25, 1).background, 4);
  EXPECT_EQ(s.row_text(3).substr(0, 3), " > ");
}

TEST_F(EchoWindow, ClientAreaIs640By400AndCaptionIsTheProgramsOwn) {
  start();
  EXPECT_EQ(client_->size(window_), client_size);
  EXPECT_EQ(client_->caption(window_), "Echo Test");
}

TEST_F(EchoWindow, DrawsInADoubleBufferedRgbaVisualWithDepthAndMultisampling) {
  start();
  const screen::GlVisual visual = client_->gl_visual(window_);
  ASSERT_TRUE(visual.found);
  EXPECT_TRUE(visual.rgba);
  EXPECT_TRUE(visual.double_buffered);
  EXPECT_GT(visual.depth_bits, 0);
  EXPECT_EQ(visual.sample_buffers, 1);
  EXPECT_GT(visual.samples, 1);
}

TEST_F(EchoWindow, CaptionIsUntitledUntilTheProgramSetsOne) {
  program_ = std::make_unique<screen::ProgramRun>(ECHO_PROGRAM, std::vector<std::string>{"--title-delay-ms=1500"},
                                                  server_.display_name());
  const auto untitled = client_->find_window("Untitled", window_timeout);
  ASSERT_TRUE(untitled);
  EXPECT_EQ(client_->caption(*untitled), "Untitled");
  const auto titled = client_->find_window("Echo Test", window_timeout);
  ASSERT_TRUE(titled);
  EXPECT_EQ(*titled, *untitled);
}

TEST_F(EchoWindow, TypedLineIsEchoedWithTheCursorAtThePrompt) {
  start();
  const auto prompt = client_->wait_for_row(window_, 3, " > ", screen_timeout);
  ASSERT_TRUE(prompt);
  EXPECT_TRUE(type_line("Hello, World"));  // the comma is taken back
  const auto echoed = client_->wait_for_row(window_, echo_row(1), "[Hello World]", screen_timeout);
  ASSERT_TRUE(echoed);
  EXPECT_EQ(echoed->row_text(3).substr(0, 15), " > Hello World ");
}

// Keys that the PC keyboard tells apart where X11 gives the same byte or
// modifier: each case types at the prompt, and its lines come back echoed.
struct TypedKeysCase {
  const char* name;
  std::vector<std::string> keys;
  std::vector<std::string> echoed_lines;
};

TEST_F(EchoWindow, KeysWithCtrlAltGrAndCapsLockGiveWhatAPcKeyboardGives) {
  const TypedKeysCase cases[] = {
      {"Ctrl+M ends the line like Enter", {"a", "b", "ctrl+m", "c", "Return"}, {"[ab]", "[c]"}},
      {"Ctrl+Enter is ignored", {"a", "ctrl+Return", "b", "Return"}, {"[ab]"}},
      {"Ctrl+J is ignored", {"a", "ctrl+j", "b", "Return"}, {"[ab]"}},
      {"Ctrl+H is Backspace", {"a", "b", "ctrl+h", "Return"}, {"[a]"}},
      {"Ctrl+I is Tab", {"a", "ctrl+i", "b", "Return"}, {"[a       b]"}},
      {"Ctrl+Backspace is stored as 127", {"a", "ctrl+BackSpace", "Return"}, {"[a\x7f]"}},
      {"Ctrl+Tab gives no character", {"a", "ctrl+Tab", "b", "Return"}, {"[ab]"}},
      {"AltGr with a letter gives Alt's code, no character",
       {"a", "ISO_Level3_Shift+q", "b", "Return"},
       {"[ab]"}},
      {"Caps Lock leaves Tab a Tab", {"Caps_Lock", "a", "Tab", "b", "Return", "Caps_Lock"},
       {"[A       B]"}},
  };
  start();
  // A case that echoes more or fewer lines moves every later one, so the
  // first wrong line ends the test.
  int line = 0;
  for (const TypedKeysCase& c : cases) {
    ASSERT_TRUE(type_keys(c.keys)) << c.name;
    for (const std::string& echoed : c.echoed_lines) {
      const int row = echo_row(++line);
      ASSERT_TRUE(client_->wait_for_row(window_, row, echoed, screen_timeout))
          << c.name << ": want " << echoed << ", row " << row << " shows "
          << client_->read_screen(window_).row_text(row);
    }
  }
}

TEST_F(EchoWindow, CursorShowsWhileALineIsRead) {
  start();
  ASSERT_TRUE(type_keys({"a", "b"}));
  // The cursor blinks: look until it is seen after the two echoed keys.
  bool seen = false;
  const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    const auto cursor = client_->read_screen(window_).cursor();
    seen = cursor && *cursor == screen::CursorPosition{3, 6};
  }
  EXPECT_TRUE(seen);
}

TEST_F(EchoWindow, ResizeIsUndone) {
  start();
  client_->resize(window_, 800, 600);
  EXPECT_TRUE(client_->wait_for_size(window_, client_size, screen_timeout))
      << client_->size(window_).width << "x" << client_->size(window_).height;
}

TEST_F(EchoWindow, AltEnterStepsThroughTheFullScreenStatesAndBack) {
  start();
  const struct {
    const char* state;
    bool letterboxed;
    bool smoothed;
  } states[] = {
      {"stretched", false, false},
      {"stretched, smoothed", false, true},
      {"proportional", true, false},
      {"proportional, smoothed", true, true},
  };
  for (const auto& s : states) {
    SCOPED_TRACE(s.state);
    ASSERT_TRUE(type_keys({"alt+Return"}));
    EXPECT_TRUE(client_->wait_for_size(window_, screen_size, screen_timeout));
    // The window is full screen from the first step on, so each state shows
    // only once its frame is drawn.
    const auto shows_the_state = [&](const FullScreenPicture& p) {
      return (s.letterboxed ? p.letterboxed() : p.stretched()) && p.smoothed() == s.smoothed;
    };
    const FullScreenPicture picture = wait_for_picture(shows_the_state);
    ASSERT_TRUE(picture.complete());
    EXPECT_EQ(picture.letterboxed(), s.letterboxed);
    EXPECT_EQ(picture.stretched(), !s.letterboxed);
    EXPECT_EQ(picture.smoothed(), s.smoothed);
  }

  ASSERT_TRUE(type_keys({"alt+Return"}));
  EXPECT_TRUE(client_->wait_for_size(window_, client_size, screen_timeout));
  EXPECT_TRUE(client_->wait_for_row(window_, 1, "ECHO READY", screen_timeout));
  // Alt+Enter adds nothing to the line.
  ASSERT_TRUE(type_line("x"));
  EXPECT_TRUE(client_->wait_for_row(window_, echo_row(1), "[x]", screen_timeout));
}

TEST_F(EchoWindow, StretchedFullScreenFillsTheScreen) {
  start();
  ASSERT_TRUE(type_keys({"alt+Return"}));
  ASSERT_TRUE(client_->wait_for_size(window_, screen_size, screen_timeout));
  const FullScreenPicture picture =
      wait_for_picture([](const FullScreenPicture& p) { return p.pixel(1020, 760) == 0x0000AAu; });
  ASSERT_TRUE(picture.complete());
  // Row 25 fills the bottom 768 / 25 pixels: its blank in column 6 is red
  // (x 64 to 76), the rest of the row blue to the right edge.
  EXPECT_EQ(picture.pixel(1020, 760), 0x0000AAu);
  EXPECT_EQ(picture.pixel(70, 745), 0xAA0000u);
  EXPECT_EQ(picture.pixel(70, 767), 0xAA0000u);
  EXPECT_EQ(picture.pixel(500, 5), 0x0000AAu);
}

TEST_F(EchoWindow, CloseButtonEndsWithExitCodeZero) {
  start();
  client_->press_close_button(window_);
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

TEST_F(EchoWindow, QuitEndsWithExitCodeZero) {
  start();
  ASSERT_TRUE(type_line("quit"));
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

TEST_F(EchoWindow, CloseKeysEndWithExitCodeZero) {
  for (const char* keys : {"ctrl+Pause", "alt+F4"}) {
    start();
    ASSERT_TRUE(type_keys({keys}));
    EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0) << keys;
  }
}

TEST_F(EchoWindow, PauseSwallowsTheKeyThatEndsIt) {
  start();
  ASSERT_TRUE(type_keys({"Pause", "a", "b", "Return"}));
  EXPECT_TRUE(client_->wait_for_row(window_, echo_row(1), "[b]", screen_timeout));
}

// Num Lock pauses only when it is switched on while Ctrl is held, and the
// key that ends the pause is swallowed: the line is then "b", not "ab". The
// cases run in turn on the one keyboard, so Num Lock goes on, off, on, off.
TEST_F(EchoWindow, NumLockPausesOnlyWhenSwitchedOnWithCtrlHeld) {
  start();
  const struct {
    const char* what;
    bool ctrl_held;
    const char* echo;
  } cases[] = {
      {"switched on alone", false, "[ab]"},
      {"switched off with Ctrl held", true, "[ab]"},
      {"switched on with Ctrl held", true, "[b]"},
      {"switched off alone", false, "[ab]"},
  };
  int line = 0;
  for (const auto& c : cases) {
    if (c.ctrl_held) {
      ASSERT_TRUE(type_keys({"keydown", "ctrl"}));
    }
    ASSERT_TRUE(type_keys({"Num_Lock"}));
    if (c.ctrl_held) {
      ASSERT_TRUE(type_keys({"keyup", "ctrl"}));
    }
    std::this_thread::sleep_for(200ms);  // the main loop looks every 16 ms
    ASSERT_TRUE(type_line("ab"));
    EXPECT_TRUE(client_->wait_for_row(window_, echo_row(++line), c.echo, screen_timeout)) << c.what;
  }
}

// On the program thread and on any other, whose failed allocation reports
// itself. The sanitizers' own allocators end the process themselves.
TEST_F(EchoWindow, OutOfMemoryShowsTheCriticalErrorBoxThenEndsWithZero) {
  for (const char* line : {"oom", "oom elsewhere"}) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    if (std::string(line) == "oom elsewhere") continue;
#endif
    start();
    ASSERT_TRUE(type_line(line));
    const auto box = client_->find_window("Critical Error #7", window_timeout);
    ASSERT_TRUE(box) << line;
    client_->give_keyboard(*box);
    ASSERT_TRUE(type_keys({"Return"}));
    EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0) << line;
  }
}

TEST_F(EchoWindow, ErrorBoxAnsweredYesGoesOnAndNoEnds) {
  start();
  ASSERT_TRUE(type_line("error"));
  auto box = client_->find_window("Unhandled Error #5", window_timeout);
  ASSERT_TRUE(box);
  client_->give_keyboard(*box);
  ASSERT_TRUE(type_keys({"y"}));
  client_->give_keyboard(window_);
  // The line that raised the error was not echoed, so the next prompt
  // stands on row 4 and its echo on row 5.
  ASSERT_TRUE(type_line("on"));
  const auto went_on = client_->wait_for_row(window_, 5, "[on]", screen_timeout);
  ASSERT_TRUE(went_on);
  EXPECT_EQ(went_on->row_text(4).substr(0, 6), " > on ");

  ASSERT_TRUE(type_line("error"));
  box = client_->find_window("Unhandled Error #5", window_timeout);
  ASSERT_TRUE(box);
  client_->give_keyboard(*box);
  ASSERT_TRUE(type_keys({"n"}));
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

// The X server ending under an open box: the box counts as closed with its
// close button, and the lost window ends the program as its close button
// does.
TEST_F(EchoWindow, ServerEndingUnderAnOpenBoxEndsWithExitCodeZero) {
  start();
  ASSERT_TRUE(type_line("error"));
  ASSERT_TRUE(client_->find_window("Unhandled Error #5", window_timeout));
  client_->disconnect();
  server_.kill_now();
  EXPECT_EQ(program_->wait_for_exit(exit_timeout), 0);
}

// Exit status 1 when the window library cannot start.
TEST(WindowStart, WindowLibraryFailureEndsWithExitCodeOne) {
  screen::XvfbServer server;
  ASSERT_FALSE(server.display_name().empty());
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string display;
  };
  const Case cases[] = {
      {"no display", {}, ""},
      {"display that does not exist", {}, ":999"},
      {"-geometry without its value", {"-geometry"}, server.display_name()},
      {"-display without its value", {"-display"}, server.display_name()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen::run_to_end(ECHO_PROGRAM, c.args, c.display, 10s), 1) << c.what;
  }
}

// With -display the window opens on a display other than $DISPLAY; the
// program's error box opens beside it.
TEST(WindowStart, ErrorBoxOpensOnTheDisplayOfTheDisplayOption) {
  screen::XvfbServer environment_server;
  screen::XvfbServer window_server;
  ASSERT_FALSE(environment_server.display_name().empty());
  ASSERT_FALSE(window_server.display_name().empty());
  screen::ProgramRun program(ECHO_PROGRAM, {"-display", window_server.display_name()},
                             environment_server.display_name());
  screen::X11Client client(window_server.display_name());
  const auto window = client.find_window("Echo Test", 10s);
  ASSERT_TRUE(window) << "no window on the display of -display";
  client.move_to_origin(*window);
  ASSERT_TRUE(client.wait_for_row(*window, 1, "ECHO READY", 5s));
  client.give_keyboard(*window);
  ASSERT_TRUE(screen::type_line(window_server.display_name(), "error"));
  const auto box = client.find_window("Unhandled Error #5", 10s);
  ASSERT_TRUE(box) << "no error box on the window's display";
  client.give_keyboard(*box);
  ASSERT_TRUE(screen::type_keys(window_server.display_name(), {"n"}));
  EXPECT_EQ(program.wait_for_exit(5s), 0);
}

TEST(WindowStart, GeometryOptionIsTheWindowLibrarys) {
  screen::XvfbServer server;
  ASSERT_FALSE(server.display_name().empty());
  screen::ProgramRun program(ECHO_PROGRAM, {"-geometry", "640x400+100+50"}, server.display_name());
  screen::X11Client client(server.display_name());
  const auto window = client.find_window("Echo Test", 10s);
  ASSERT_TRUE(window);
  EXPECT_EQ(client.position(*window), (screen::WindowPosition{100, 50}));
  EXPECT_TRUE(client.wait_for_row(*window, 1, "ECHO READY", 5s));
}

}  // namespace
