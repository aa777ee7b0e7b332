// What the runtime does on X11 when its window is destroyed by another
// program or a connection to the X server is lost (the server ended, or
// the window's client was killed).
//
// Xlib's own handlers end the process with exit() from whichever thread
// met the fault, running the window library's teardown under the other
// threads; freeglut's then crashes inside the OpenGL driver. Instead, the
// window's loss counts as its close button: the program ends after the
// running command, with exit code 0, and the window thread never returns
// into the window library or the driver for the dead window.
#pragma once

using Display = struct _XDisplay;

namespace platform {

class GlutWindow;

// Installs the handlers for the window's connection `display`. Window
// thread, once the main-loop thread runs: a window thread held before
// there is one to end the process would hold it for good. Until then (the
// window's start-up, before its first frame) Xlib's defaults apply, as
// they do while the window is made.
void close_on_window_loss(Display* display, GlutWindow& window);

// For a connection of the runtime's other than the window's: its loss does
// not end the process; Xlib returns from the call that met it, every later
// call on it returns at once, and `lost` is set. `lost` belongs to the thread
// that uses the connection and must outlive it.
void outlive_connection_loss(Display* display, bool& lost);

}  // namespace platform
