// The window's connection alone: an X error on it counts as the close
// button, and the thread that met the error never returns into the window
// library. Each case runs in a child process of its own (a death test),
// since the handlers are the process's and the thread stays held there.
#include "posix/x11_connection_loss.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

// Before Xlib, whose X.h names its key event type KeyPress, as the runtime
// names a key press.
#include "glut_window.h"
#include "xvfb_server.h"
#include <X11/Xlib.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// The child's exit codes.
constexpr int closed_and_held = 0;
constexpr int no_display = 2;
constexpr int not_closed = 3;
constexpr int thread_returned = 4;

// What the runtime hands the window; never destroyed, since the held
// thread keeps references into it.
struct LeakedWindowParts {
  KeyboardRing keys;
  RuntimeSignals signals;
  TitleBox title;
  FrameSlots frames;
  std::unique_ptr<MessageBoxes> boxes = make_message_boxes(0, nullptr);
};

[[noreturn]] void meet_an_error_on_the_windows_connection(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) _exit(no_display);
  auto* parts = new LeakedWindowParts;
  auto* window = new GlutWindow(WindowParts{parts->keys, parts->signals, parts->title, parts->frames,
                                            *parts->boxes});
  close_on_window_loss(display, *window);

  // A request for a window that is gone fails, as every request for the
  // program's window does once another program has destroyed it.
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(display, gone);
  auto* returned = new std::atomic<bool>(false);
  std::thread([display, gone, returned] {
    XMapWindow(display, gone);
    XSync(display, False);
    returned->store(true);
  }).detach();

  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!parts->signals.close_button.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  if (!parts->signals.close_button.load()) _exit(not_closed);
  std::this_thread::sleep_for(200ms);
  _exit(returned->load() ? thread_returned : closed_and_held);
}

TEST(WindowConnection, AnErrorOnItPressesTheCloseButtonAndHoldsTheThreadThatMetIt) {
  screen::XvfbServer server;
  ASSERT_FALSE(server.display_name().empty()) << "Xvfb did not start";
  // BadWindow (3) for MapWindow (8).
  EXPECT_EXIT(meet_an_error_on_the_windows_connection(server.display_name()),
              testing::ExitedWithCode(closed_and_held),
              "^X error 3 on request 8\\.0 for resource 0x[0-9a-f]+; the program closes\n$");
}

}  // namespace
}  // namespace platform
