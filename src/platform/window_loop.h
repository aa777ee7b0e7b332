// The window thread's event loop, which differs per window system: it
// feeds freeglut its events and offers every native event to the runtime
// first, so that the close button, Pause and Ctrl+Break reach it.
#pragma once

#include <string>

#include "glut_window.h"

namespace platform {

// Settings that the window library and the OpenGL driver take from the
// environment. Before the runtime starts any thread, since it may change
// the environment.
void prepare_window_library();

// Runs on the window thread, after GlutWindow::open, for the life of the
// process.
[[noreturn]] void run_window_loop(GlutWindow& window);

// Which display the window opened on, for the other connections the
// runtime makes to it. After GlutWindow::open.
std::string window_display_name();

// From the main-loop thread once it has published a frame: the window
// thread shows it at once instead of at its next redraw. Touches nothing
// but a wake-up of the window loop's wait.
void wake_window_loop();

}  // namespace platform
