// A test-only program on the runtime, for the window loop under Wine. Its
// window thread gets a keyboard hook that lets a key be seen by a look that
// leaves it in the queue (PeekMessage with PM_NOREMOVE) and eats it once it
// is taken: a key that is there when looked at and gone when fetched, as
// other programs' hooks can make on Windows. Once the first key has gone
// that way, the program thread waits until the window thread is surely
// asleep again and prints a line; with no message to come, only the frame's
// own wake-up can bring that line to the window.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "runtime_start.h"

namespace {

constexpr auto window_asleep_delay = std::chrono::milliseconds(500);
constexpr auto look_interval = std::chrono::milliseconds(10);

// Written by the hook on the window thread, read by the program thread.
std::atomic<bool> key_taken_and_eaten{false};

LRESULT CALLBACK eat_taken_keys(int code, WPARAM key, LPARAM flags) {
  if (code != HC_ACTION) return CallNextHookEx(nullptr, code, key, flags);
  key_taken_and_eaten.store(true, std::memory_order_release);
  return 1;
}

void vanishing_key_routine(platform::Runtime& rt) {
  rt.window_set_title("Vanishing Key Test");
  rt.text_color(15, 1);
  rt.text_clear();
  rt.text_print("PRESS A KEY", true);
  while (!key_taken_and_eaten.load(std::memory_order_acquire)) std::this_thread::sleep_for(look_interval);
  std::this_thread::sleep_for(window_asleep_delay);
  rt.text_print("SHOWN WITHOUT A MESSAGE", true);
  // Keys never arrive; this waits for the close button.
  std::string line;
  rt.key_input(line, true);
}

}  // namespace

// The runtime's window thread is the one that calls it.
int main(int argc, char** argv) {
  SetWindowsHookExA(WH_KEYBOARD, eat_taken_keys, nullptr, GetCurrentThreadId());
  return platform::run_text_screen_program(argc, argv, vanishing_key_routine);
}
