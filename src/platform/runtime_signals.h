// The words the runtime's threads hand each other. There is no lock: each
// word is written by the threads named beside it and polled by the others
// with short sleeps.
#pragma once

#include <atomic>

namespace platform {

struct RuntimeSignals {
  // The window's close button was pressed. Written by the window thread,
  // read by the main-loop thread on every pass, even while a command runs.
  std::atomic<bool> close_button{false};

  // Quit, Alt+F4, Ctrl+Break or No in an error box. Written by the program
  // thread (quit, error box) and the window thread (keys); read by the
  // main-loop thread only on a pass that finds no command running.
  std::atomic<bool> close_request{false};

  // The process is ending: the program and timer threads must stop at their
  // next chance. Written once by the main-loop thread; never cleared.
  std::atomic<bool> stop_request{false};

  // Acknowledgements of the stop request, each written by the thread named.
  std::atomic<bool> program_thread_stopped{false};
  std::atomic<bool> timer_thread_stopped{false};

  // Set by the window thread (Pause key) or the main-loop thread (Num Lock
  // switched on while Ctrl is held); cleared by the window thread when the
  // next key is pressed. The program thread waits at its step boundary.
  std::atomic<bool> paused{false};

  // The program thread has raised an error that the next step boundary
  // reports. Written and cleared by the program thread.
  std::atomic<bool> error_pending{false};

  // The program thread is waiting for a command's process. Written by the
  // program thread, read by the main-loop thread.
  std::atomic<bool> command_running{false};

  // Something for the step boundary to look at.
  bool event_pending() const {
    return stop_request.load(std::memory_order_acquire) ||
           paused.load(std::memory_order_acquire) ||
           error_pending.load(std::memory_order_relaxed);
  }
  bool stopping() const { return stop_request.load(std::memory_order_acquire); }
};

}  // namespace platform
