#include "main_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "process_exit.h"

namespace platform {

namespace {

constexpr int acknowledgement_look_ms = 1;

// The stop request is raised once; the threads acknowledge at their next
// chance: the program thread at its next step boundary or within 10 ms of
// waiting for a line, the timer thread, which waits on the word, at once.
[[noreturn]] void end_process(RuntimeSignals& signals) {
  signals.stop_request.store(true, std::memory_order_release);
  signals.stop_request.notify_all();
  while (!signals.program_thread_stopped.load(std::memory_order_acquire) ||
         !signals.timer_thread_stopped.load(std::memory_order_acquire)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(acknowledgement_look_ms));
  }
  std::fflush(nullptr);
  // Not exit(): the window thread is still inside the window library, whose
  // teardown must not run under it.
  end_process_now(0);
}

}  // namespace

bool MainLoop::run_pass(std::int64_t time_ms) {
  if (pass_++ % 2 == 0) {
    if (const RowMask drawn = renderer_.render(blink_phases_at(time_ms))) {
      p_.frames.publish(renderer_.frame(), drawn);
      if (p_.frame_published != nullptr) p_.frame_published();
    }
  }
  if (p_.lock_keys.ctrl_num_lock_switched_on()) {
    p_.signals.paused.store(true, std::memory_order_release);
  }
  return closing();
}

// The close button counts at once, even while a command runs; a close
// request (quit, Alt+F4, Ctrl+Break) only on a pass that finds no command
// running.
bool MainLoop::closing() const {
  if (p_.signals.close_button.load(std::memory_order_acquire)) return true;
  if (p_.signals.command_running.load(std::memory_order_acquire)) return false;
  return p_.signals.close_request.load(std::memory_order_acquire);
}

void run_main_loop(MainLoop& loop, RuntimeSignals& signals) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point next_pass = start;
  for (;;) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (loop.run_pass(elapsed.count())) end_process(signals);
    // After a stall (a suspended machine) the passes go on from now, not in
    // a burst that catches up.
    next_pass = std::max(next_pass + std::chrono::milliseconds(main_loop_pass_ms), Clock::now());
    std::this_thread::sleep_until(next_pass);
  }
}

}  // namespace platform
