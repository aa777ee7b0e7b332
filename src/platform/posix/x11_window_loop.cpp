// The window loop on X11. freeglut on X11 destroys its window when the
// close button is pressed, and its key callbacks leave out what the runtime
// needs to know of a key press (x11_key_presses.h). So each event is looked
// at when Xlib turns it from the wire into an XEvent, before it reaches
// Xlib's queue: the close button's WM_DELETE_WINDOW message goes to the
// runtime, and key presses are taken out, in the order they came, for the
// window loop to read itself; all else passes on to freeglut. This catches
// them whoever reads the connection, freeglut's own event loop included.
//
// The hook runs inside Xlib's reading, with the connection locked, so it
// makes no Xlib call: the atoms are looked up beforehand, and key presses
// are read once Xlib has let go of the connection.
#include "window_loop.h"
#include "x11_connection_loss.h"
#include "x11_key_presses.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>
// Xlib's interface for hooking the event conversion; it defines min and max
// as macros, so it comes after every standard header.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace platform {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

struct NativeFilter {
  GlutWindow* window = nullptr;
  Atom wm_protocols = None;
  Atom wm_delete_window = None;
  KeyboardFacts keyboard;
  // Key presses taken out by the hook, not yet read; window thread only,
  // like every read of the connection.
  std::vector<XKeyEvent> key_presses;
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

Bool take_key_press(Display* display, XEvent* event, xEvent* wire) {
  if (!filter.convert_key_press(display, event, wire)) return False;
  filter.key_presses.push_back(event->xkey);
  return False;
}

// Reading a press may read the connection again and take out more; they
// are read in turn.
void deliver_key_presses() {
  for (std::size_t i = 0; i < filter.key_presses.size(); ++i) {
    const std::optional<KeyPress> press = read_key_press(filter.keyboard, filter.key_presses[i]);
    if (press) filter.window->key_pressed(*press);
  }
  filter.key_presses.clear();
}

// Enough for any burst of typing: the hook need not allocate.
constexpr std::size_t key_presses_kept_ready = 64;

void install_native_filter(Display* display, GlutWindow& window) {
  filter.window = &window;
  filter.wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  filter.wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  filter.keyboard = look_up_keyboard(display);
  filter.key_presses.reserve(key_presses_kept_ready);
  filter.convert_client_message = XESetWireToEvent(display, ClientMessage, take_close_button);
  filter.convert_key_press = XESetWireToEvent(display, x_key_press_event, take_key_press);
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
    const bool events_queued = XPending(display) != 0;
    deliver_key_presses();
    if (events_queued || poll(waits, 2, wait_ms) <= 0) continue;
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
