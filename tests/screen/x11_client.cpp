/*
 * Wraps one Xlib connection for screen tests: it finds a top-level window by caption, reads back
 * its geometry and GLX visual, sends resize, move, close and focus requests, and grabs pixels for
 * the screen decoder. The polling queries find_window, wait_for_size and wait_for_row all go
 * through wait_until, which retries a lookup every 10 ms until it yields a true value or its
 * deadline passes. Each request method ends with XSync, so the server has handled the request
 * before the test reads state back. The constructor's error handler is process-wide, so failed
 * requests end as zero or empty results rather than ending the process. Keys are typed by a
 * separate xdotool process, not over this connection.
 */
#include "x11_client.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

#include "program_run.h"

namespace screen {

namespace {

// Pause between two attempts of wait_until.
constexpr auto look_interval = std::chrono::milliseconds(10);
// read_screen captures this area from the window's top-left corner; with read_cell's 8x16-pixel
// cells it spans 80 columns by 25 rows.
constexpr int frame_width = 640;
constexpr int frame_height = 400;

// X errors (a window that went away between two requests) are the test's
// to judge from what it reads back, not reasons to end the test process.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Calls look at least once, even with a zero timeout, and checks the deadline only after each
// attempt. The return type is look's own (bool or optional), and on timeout the last false result
// is passed back.
template <typename Look>
auto wait_until(std::chrono::milliseconds timeout, Look look) -> decltype(look()) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto result = look();
    if (result || std::chrono::steady_clock::now() >= deadline) return result;
    std::this_thread::sleep_for(look_interval);
  }
}

// Lists only the root window's direct children, in the server's stacking order, and returns an
// empty list when XQueryTree fails.
std::vector<Window> top_level_windows(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> windows;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    windows.assign(children, children + count);
    XFree(children);
  }
  return windows;
}

}  // namespace

// display_ is null when the display cannot be opened, and connected() reports this; every other
// method hands display_ to Xlib unchecked, so it needs a live connection.
X11Client::X11Client(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
  XSetErrorHandler(ignore_error);
}

X11Client::~X11Client() { disconnect(); }

// Nulling the pointer makes a second call, such as the destructor's after an explicit disconnect,
// do nothing.
void X11Client::disconnect() {
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
}

// Each attempt lists the windows afresh, so a window created after the call is still found; with
// duplicate captions the first in stacking order wins.
std::optional<WindowId> X11Client::find_window(const std::string& wanted,
                                               std::chrono::milliseconds timeout) {
  return wait_until(timeout, [&]() -> std::optional<WindowId> {
    for (Window w : top_level_windows(display_)) {
      if (caption(w) == wanted) return w;
    }
    return std::nullopt;
  });
}

// Returns an empty string both for a window without a name and for one that no longer exists.
std::string X11Client::caption(WindowId window) {
  char* name = nullptr;
  std::string result;
  if (XFetchName(display_, window, &name) && name != nullptr) {
    result = name;
    XFree(name);
  }
  return result;
}

// A failed query, as for a destroyed window, gives {0, 0}.
WindowSize X11Client::size(WindowId window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  return WindowSize{attributes.width, attributes.height};
}

// x and y are relative to the window's parent; {0, 0} on a failed query.
WindowPosition X11Client::position(WindowId window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  return WindowPosition{attributes.x, attributes.y};
}

// A gone window reads as {0, 0}, so expecting {0, 0} succeeds at once.
bool X11Client::wait_for_size(WindowId window, WindowSize expected, std::chrono::milliseconds timeout) {
  return wait_until(timeout, [&] { return size(window) == expected; });
}

// Looks up the XVisualInfo for the window's visual ID and reads each GLX attribute from it.
// glXGetConfig returns 0 on success, so any failed attribute reads as 0 and found stays false
// without GLX.
GlVisual X11Client::gl_visual(WindowId window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(display_, VisualIDMask, &wanted, &count);
  if (info == nullptr) return {};
  const auto value = [&](int attribute) {
    int result = 0;
    return glXGetConfig(display_, info, attribute, &result) == 0 ? result : 0;
  };
  const GlVisual visual{.found = value(GLX_USE_GL) != 0,
                        .rgba = value(GLX_RGBA) != 0,
                        .double_buffered = value(GLX_DOUBLEBUFFER) != 0,
                        .depth_bits = value(GLX_DEPTH_SIZE),
                        .sample_buffers = value(GLX_SAMPLE_BUFFERS),
                        .samples = value(GLX_SAMPLES)};
  XFree(info);
  return visual;
}

void X11Client::resize(WindowId window, int width, int height) {
  XResizeWindow(display_, window, unsigned(width), unsigned(height));
  XSync(display_, False);
}

void X11Client::move_to_origin(WindowId window) {
  XMoveWindow(display_, window, 0, 0);
  XSync(display_, False);
}

// A ClientMessage of type WM_PROTOCOLS carrying WM_DELETE_WINDOW; with an empty event mask
// XSendEvent delivers it to the client that created the window.
void X11Client::press_close_button(WindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

void X11Client::give_keyboard(WindowId window) {
  // If the window later goes away, focus reverts to the pointer root.
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}

// XGetImage returns null when the rectangle leaves the window or the window is not viewable, and
// then the result is empty. Otherwise pixels are row-major, with (x, y) at y * width + x, and the
// mask keeps the low 24 bits.
std::vector<Rgb> X11Client::capture(WindowId window, int width, int height, int left, int top) {
  std::vector<Rgb> pixels;
  XImage* image =
      XGetImage(display_, window, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(std::size_t(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(Rgb(XGetPixel(image, x, y) & 0xFFFFFF));
  }
  XDestroyImage(image);
  return pixels;
}

DecodedScreen X11Client::read_screen(WindowId window) {
  return decode_screen(capture(window, frame_width, frame_height));
}

// Rows and columns count from 1: row 2, column 3 captures the 8x16 block at left 16, top 16.
DecodedCell X11Client::read_cell(WindowId window, int row, int column) {
  return decode_cell(capture(window, 8, 16, (column - 1) * 8, (row - 1) * 16));
}

std::optional<DecodedScreen> X11Client::wait_for_row(WindowId window, int row, const std::string& text,
                                                     std::chrono::milliseconds timeout) {
  // Each attempt captures the whole frame; on timeout the result is nullopt.
  return wait_until(timeout, [&]() -> std::optional<DecodedScreen> {
    DecodedScreen screen = read_screen(window);
    if (screen.row_text(row).starts_with(text)) return screen;
    return std::nullopt;
  });
}

bool type_keys(const std::string& display_name, const std::vector<std::string>& keys) {
  // xdotool waits 30 ms between keys; true only when it exits with 0 within the 10-second limit
  // given to run_to_end.
  std::vector<std::string> args = {"key", "--delay", "30"};
  args.insert(args.end(), keys.begin(), keys.end());
  return run_to_end("/usr/bin/xdotool", args, display_name, std::chrono::seconds(10)) == 0;
}

bool type_line(const std::string& display_name, const std::string& text) {
  std::vector<std::string> keys;
  // A bare space is no key name, so it becomes "space": "ab c" types a, b, space, c, Return.
  for (char c : text) keys.push_back(c == ' ' ? "space" : std::string(1, c));
  keys.push_back("Return");
  return type_keys(display_name, keys);
}

}  // namespace screen
