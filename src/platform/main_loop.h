// The main-loop thread: passes of about 16 ms. Every second pass renders
// what changed on the text page into a frame for the window; every pass
// looks at the lock keys and at the close words, and ends the process when
// the program must close.
#pragma once

#include <cstdint>

#include "frame_renderer.h"
#include "frame_slots.h"
#include "lock_keys.h"
#include "runtime_signals.h"
#include "text_page.h"

namespace platform {

inline constexpr int main_loop_pass_ms = 16;

struct MainLoopParts {
  TextPage& page;
  FrameSlots& frames;
  RuntimeSignals& signals;
  LockKeyWatch& lock_keys;
  // Called after each frame published, so the window need not wait for its
  // next redraw to show it; none when nothing shows frames.
  void (*frame_published)() = nullptr;
};

class MainLoop {
 public:
  explicit MainLoop(const MainLoopParts& parts) : p_(parts), renderer_(parts.page) {}

  // One pass at `time_ms` (counted from the loop's start). True when the
  // process must end.
  bool run_pass(std::int64_t time_ms);

 private:
  bool closing() const;

  MainLoopParts p_;
  FrameRenderer renderer_;
  std::uint64_t pass_ = 0;
};

// Runs passes until the process must end, then raises the stop request,
// waits for the program and timer threads to acknowledge it, flushes the
// open files and ends the process with exit code 0.
[[noreturn]] void run_main_loop(MainLoop& loop, RuntimeSignals& signals);

}  // namespace platform
