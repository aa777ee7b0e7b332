// The window loop on X11. freeglut on X11 destroys its window when the
// close button is pressed and drops Pause and Break, so each event is
// looked at when Xlib turns it from the wire into an XEvent, before it
// reaches Xlib's queue: the close button's WM_DELETE_WINDOW message and
// presses of the Pause key are taken out there and go to the runtime, and
// Ctrl with a key that has no PC control code is dropped; all else passes
// on to freeglut. This catches them whoever reads the
// connection, freeglut's own event loop included.
//
// The hook runs inside Xlib's reading, with the connection locked, so it
// makes no Xlib call: the atoms and key codes are looked up beforehand.
#include "window_loop.h"
#include "x11_connection_loss.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
// Xlib's interface for hooking the event conversion; it defines min and max
// as macros, so it comes after every standard header.
#include <X11/Xlibint.h>
#undef min
#undef max
// X.h names its key event type KeyPress, as the runtime names a key press.
constexpr int x_key_press_event = KeyPress;
#undef KeyPress

namespace platform {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

struct NativeFilter {
  GlutWindow* window = nullptr;
  Atom wm_protocols = None;
  Atom wm_delete_window = None;
  KeyCode pause_key = 0;
  KeyCode break_key = 0;
  // Keys that type a character but have no control code on a PC keyboard.
  std::array<bool, 256> without_control_code{};
  WireToEvent convert_client_message = nullptr;
  WireToEvent convert_key_press = nullptr;
};

NativeFilter filter;

// Counts the frames published since the window loop last looked. Made
// before main, so it exists before any thread can publish; without it the
// frames wait for the redraw timer, as poll skips a negative descriptor.
const int frame_published_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

Bool take_close_button(Display* display, XEvent* event, xEvent* wire) {
  if (!filter.convert_client_message(display, event, wire)) return False;
  const XClientMessageEvent& message = event->xclient;
  if (message.message_type == filter.wm_protocols && message.format == 32 &&
      Atom(message.data.l[0]) == filter.wm_delete_window) {
    filter.window->close_button_pressed();
    return False;
  }
  return True;
}

// Pause with Ctrl is Ctrl+Break; a keyboard whose Break is a key code of
// its own gives Break. Ctrl with a digit or punctuation key that has no
// control code on a PC keyboard gives nothing; X11 would turn Ctrl+3 to
// Ctrl+8 into control characters such as Esc.
Bool take_native_keys(Display* display, XEvent* event, xEvent* wire) {
  if (!filter.convert_key_press(display, event, wire)) return False;
  const XKeyEvent& key = event->xkey;
  if ((key.state & ControlMask) != 0 && (key.state & Mod1Mask) == 0 &&
      filter.without_control_code[key.keycode])
    return False;
  const bool is_pause = key.keycode == filter.pause_key;
  const bool is_break = key.keycode == filter.break_key && filter.break_key != filter.pause_key;
  if (!is_pause && !is_break) return True;
  filter.window->key_pressed(KeyPress{
      .kind = KeyPress::Kind::Special,
      .special = is_break ? SpecialKey::Break : SpecialKey::Pause,
      .mods = Modifiers{.shift = (key.state & ShiftMask) != 0,
                        .ctrl = (key.state & ControlMask) != 0,
                        .alt = (key.state & Mod1Mask) != 0}});
  return False;
}

// The unshifted symbol of each key decides: digits but 2 and 6, and the
// punctuation keys but - [ ] and backslash.
std::array<bool, 256> keys_without_control_code(Display* display) {
  std::array<bool, 256> table{};
  int first = 0;
  int last = 0;
  XDisplayKeycodes(display, &first, &last);
  int per_key = 0;
  KeySym* symbols = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &per_key);
  if (symbols == nullptr) return table;
  constexpr std::string_view without = "13457890=;',./`";
  for (int code = first; code <= last; ++code) {
    const KeySym plain = symbols[(code - first) * per_key];
    table[std::size_t(code)] = plain < 0x80 && without.find(char(plain)) != std::string_view::npos;
  }
  XFree(symbols);
  return table;
}

void install_native_filter(Display* display, GlutWindow& window) {
  filter.window = &window;
  filter.wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  filter.wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  filter.pause_key = XKeysymToKeycode(display, XK_Pause);
  filter.break_key = XKeysymToKeycode(display, XK_Break);
  filter.without_control_code = keys_without_control_code(display);
  filter.convert_client_message = XESetWireToEvent(display, ClientMessage, take_close_button);
  filter.convert_key_press = XESetWireToEvent(display, x_key_press_event, take_native_keys);
}

}  // namespace

// Mesa's software renderer (llvmpipe, what a machine without a graphics
// driver draws with) rasterizes on one thread per core and wakes them all
// for every frame. For one 640 x 400 rectangle a few times a second those
// wake-ups cost more than the drawing, so it draws on the window thread
// unless the user chose otherwise. Other drivers do not read the variable.
void prepare_window_library() { setenv("LP_NUM_THREADS", "0", 0); }

void run_window_loop(GlutWindow& window) {
  Display* display = glXGetCurrentDisplay();
  close_on_window_loss(display, window);
  install_native_filter(display, window);
  pollfd waits[] = {{.fd = ConnectionNumber(display), .events = POLLIN, .revents = 0},
                    {.fd = frame_published_fd, .events = POLLIN, .revents = 0}};
  for (;;) {
    const int wait_ms = window.handle_events();
    // Sleep until the window system has something, a frame is published or
    // the next redraw is due; XPending also sends what is still buffered.
    if (XPending(display) != 0 || poll(waits, 2, wait_ms) <= 0) continue;
    std::uint64_t published = 0;
    if ((waits[1].revents & POLLIN) && read(frame_published_fd, &published, sizeof published) > 0) {
      window.show_new_frame();
    }
  }
}

void wake_window_loop() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(frame_published_fd, &one, sizeof one);
}

std::string window_display_name() { return DisplayString(glXGetCurrentDisplay()); }

}  // namespace platform
