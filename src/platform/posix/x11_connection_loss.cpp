#include "x11_connection_loss.h"

#include <unistd.h>

#include <cstdio>

// Before Xlib, whose X.h names its key event type KeyPress, as the runtime
// names a key press.
#include "glut_window.h"
#include <GL/glx.h>
// Xlib's interface for hooking the event conversion; it defines min and max
// as macros, so it comes after every standard header.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace platform {

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

struct WatchedWindow {
  Display* display = nullptr;
  Window window = None;
  GlutWindow* glut = nullptr;
  WireToEvent convert_destroy_notify = nullptr;
  XErrorHandler other_connections_errors = nullptr;
};

WatchedWindow watched;

// The close button's request, and then the window thread stays where it
// is, inside Xlib, for the life of the process: the main-loop thread ends
// it once the program thread has stopped. Nothing else uses the window's
// connection or its OpenGL context, so nothing waits for this thread.
[[noreturn]] void give_up_window() {
  watched.glut->close_button_pressed();
  for (;;) pause();
}

// Every request for the window fails once it is gone, and Xlib's default
// ends the process on the first failure. An error on the window's
// connection is one that neither freeglut nor the driver expected; the
// window thread cannot go on with it.
int on_error(Display* display, XErrorEvent* error) {
  if (display != watched.display) return watched.other_connections_errors(display, error);
  std::fprintf(stderr, "X error %d on request %d.%d for resource 0x%lx; the program closes\n",
               int(error->error_code), int(error->request_code), int(error->minor_code),
               error->resourceid);
  give_up_window();
}

// Called first for any connection that is lost; returning hands the
// decision to the connection's own exit handler.
int on_connection_lost(Display*) { return 0; }

void on_window_connection_lost(Display* display, void*) {
  std::fprintf(stderr, "X connection to %s lost; the program closes\n", DisplayString(display));
  give_up_window();
}

void note_connection_lost(Display*, void* lost) { *static_cast<bool*>(lost) = true; }

// Destroyed from outside, the window still takes requests until the next
// one fails; the server's notice comes first and closes at once, even if
// nothing is drawn for a long while.
Bool take_destroy_notify(Display* display, XEvent* event, xEvent* wire) {
  if (!watched.convert_destroy_notify(display, event, wire)) return False;
  if (event->xdestroywindow.window == watched.window) watched.glut->close_button_pressed();
  return True;
}

}  // namespace

#if defined(__SANITIZE_THREAD__)
// libX11 unlocks a display before it calls the lost-connection handlers and
// does not lock it again; when the exit handler returns, the Xlib call that
// met the loss unlocks it once more. Each connection has one thread, so the
// second unlock meets no other holder, but the sanitizer reports it.
extern "C" const char* __tsan_default_suppressions() { return "mutex:libX11.so.6\n"; }
#endif

void close_on_window_loss(Display* display, GlutWindow& window) {
  watched.display = display;
  watched.window = glXGetCurrentDrawable();
  watched.glut = &window;
  watched.convert_destroy_notify = XESetWireToEvent(display, DestroyNotify, take_destroy_notify);
  watched.other_connections_errors = XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_connection_lost);
  XSetIOErrorExitHandler(display, on_window_connection_lost, nullptr);
}

void outlive_connection_loss(Display* display, bool& lost) {
  XSetIOErrorHandler(on_connection_lost);
  XSetIOErrorExitHandler(display, note_connection_lost, &lost);
}

}  // namespace platform
