// The runtime's four threads: the window thread (the caller's, which ends
// up in the window's event loop), the program thread, the timer thread and
// the main-loop thread. They share no lock; each hand-over is one of the
// words of RuntimeSignals, the keyboard ring or the frame slots.
#include "runtime_start.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "critical_errors.h"
#include "frame_slots.h"
#include "glut_window.h"
#include "lock_keys.h"
#include "main_loop.h"
#include "process_launcher.h"
#include "window_loop.h"
#include "working_folder.h"

namespace platform {

namespace {

// Runs the program's routine. A routine that stops for good (the program
// ends or closes) or simply returns leaves the rest to the main-loop
// thread; arithmetic faults are fatal, and so is running out of memory,
// which a failed allocation reports itself, or a bad_alloc thrown.
void run_program_thread(Runtime& runtime, RuntimeSignals& signals, MessageBoxes& boxes,
                        void (*routine)(Runtime&)) {
  report_arithmetic_faults(boxes);
  try {
    routine(runtime);
    signals.close_request.store(true, std::memory_order_release);
  } catch (const ProgramThreadStop&) {
  } catch (const std::bad_alloc&) {
    end_with_critical_error(boxes, error_out_of_memory);
  }
  signals.program_thread_stopped.store(true, std::memory_order_release);
}

// The program defines no timed events, so the timer thread only waits for
// the stop and acknowledges it. It sleeps on the stop word itself, which
// the main-loop thread notifies, so that waiting costs no wake-ups.
void run_timer_thread(RuntimeSignals& signals) {
  signals.stop_request.wait(false, std::memory_order_acquire);
  signals.timer_thread_stopped.store(true, std::memory_order_release);
}

}  // namespace

int run_text_screen_program(int argc, char** argv, void (*routine)(Runtime&)) {
  // Nothing here is ever destroyed: the process ends with _exit while all
  // threads still hold references.
  const std::unique_ptr<MessageBoxes> boxes = make_message_boxes(argc, argv);
  report_out_of_memory(*boxes);
  prepare_window_library();
  const std::string folder = executable_folder();
  make_current_folder(folder);

  TextPage page;
  KeyboardRing keys;
  RuntimeSignals signals;
  TitleBox title;
  FrameSlots frames;
  const std::unique_ptr<ProcessLauncher> launcher = make_process_launcher(folder);
  Shell shell(*launcher, signals);
  Runtime runtime(RuntimeParts{page, keys, signals, title, shell, *boxes});

  std::thread(run_program_thread, std::ref(runtime), std::ref(signals), std::ref(*boxes), routine)
      .detach();
  std::thread(run_timer_thread, std::ref(signals)).detach();

  GlutWindow window(WindowParts{keys, signals, title, frames, *boxes});
  window.open(argc, argv);

  const std::unique_ptr<LockKeyWatch> lock_keys = make_lock_key_watch(window_display_name());
  MainLoop main_loop(MainLoopParts{page, frames, signals, *lock_keys, wake_window_loop});
  std::thread(run_main_loop, std::ref(main_loop), std::ref(signals)).detach();

  run_window_loop(window);
}

}  // namespace platform
