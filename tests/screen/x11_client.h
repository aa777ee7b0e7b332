// The test's own connection to the X server: finds the program's window,
// reads its size and caption, resizes it, presses its close button, gives
// it the keyboard and takes screenshots of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen_decoder.h"

using Display = struct _XDisplay;

namespace screen {

using WindowId = unsigned long;

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct WindowPosition {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPosition&) const = default;
};

// What the OpenGL configuration of a window's visual holds.
struct GlVisual {
  bool found = false;  // the window exists and its visual supports OpenGL
  bool rgba = false;
  bool double_buffered = false;
  int depth_bits = 0;
  int sample_buffers = 0;
  int samples = 0;
};

class X11Client {
 public:
  explicit X11Client(const std::string& display_name);
  ~X11Client();
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;

  bool connected() const { return display_ != nullptr; }
  // Closes the connection now, as before the test ends the server: Xlib
  // would end the test process on finding its server gone.
  void disconnect();

  // A top-level window with this caption, looked for until `timeout`.
  std::optional<WindowId> find_window(const std::string& caption, std::chrono::milliseconds timeout);
  std::string caption(WindowId window);
  WindowSize size(WindowId window);
  WindowPosition position(WindowId window);
  // Waits until the window has `expected` size; false on a timeout.
  bool wait_for_size(WindowId window, WindowSize expected, std::chrono::milliseconds timeout);

  GlVisual gl_visual(WindowId window);

  void resize(WindowId window, int width, int height);
  // Without a window manager a new window may stand partly off the screen,
  // where no screenshot reaches; this places it as a manager would.
  void move_to_origin(WindowId window);
  // What a window manager sends when the close button is pressed.
  void press_close_button(WindowId window);
  void give_keyboard(WindowId window);

  // The window's pixels of the rectangle at `left`, `top`, as 0xRRGGBB.
  std::vector<Rgb> capture(WindowId window, int width, int height, int left = 0, int top = 0);
  DecodedScreen read_screen(WindowId window);
  // One cell alone, quicker than the whole screen.
  DecodedCell read_cell(WindowId window, int row, int column);
  // Reads the screen until `row` begins with `text`; the last screen read.
  std::optional<DecodedScreen> wait_for_row(WindowId window, int row, const std::string& text,
                                            std::chrono::milliseconds timeout);

 private:
  Display* display_ = nullptr;
};

// Types keys with xdotool (XTest) into the window that has the keyboard;
// each key a name as xdotool takes it ("a", "Return", "alt+Return").
bool type_keys(const std::string& display_name, const std::vector<std::string>& keys);
// Types each character of `text` and then Return.
bool type_line(const std::string& display_name, const std::string& text);

}  // namespace screen
