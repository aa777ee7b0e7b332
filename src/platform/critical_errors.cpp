#include "critical_errors.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <thread>

#include "process_exit.h"
#include "runtime.h"

namespace platform {

namespace {

std::string critical_caption(int error_number) {
  return "Critical Error #" + std::to_string(error_number);
}

// The box of a condition whose handler can build nothing: a fault's
// handler must not allocate, and an allocation that failed cannot. Made
// before the handler is installed and never changed afterwards.
struct CriticalBox {
  MessageBoxes* boxes = nullptr;
  std::string caption;
  std::string text;
};

CriticalBox make_box(MessageBoxes& boxes, int error_number) {
  return CriticalBox{&boxes, critical_caption(error_number), error_message(error_number)};
}

CriticalBox division_box;
CriticalBox memory_box;

// The thread that shows the one critical box of the process; none until
// a fatal condition arises.
std::atomic<std::thread::id> box_thread;

[[noreturn]] void wait_for_the_end() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// The first fatal condition shows its box and ends the process; a thread
// that meets another one meanwhile waits for that end. The box itself
// needs memory: where it runs out on the way, the process ends without it.
[[noreturn]] void show_and_end(MessageBoxes& boxes, const std::string& caption,
                               const std::string& text) {
  const std::thread::id self = std::this_thread::get_id();
  std::thread::id shown_by;
  if (box_thread.compare_exchange_strong(shown_by, self)) {
    boxes.alert(caption, text);
  } else if (shown_by != self) {
    wait_for_the_end();
  }
  std::fflush(nullptr);
  end_process_now(0);
}

[[noreturn]] void show_and_end(const CriticalBox& box) {
  show_and_end(*box.boxes, box.caption, box.text);
}

// A fault's handler must not return: the faulting instruction would run
// again. Neither may the allocation's: it would try again.
void on_arithmetic_fault(int) { show_and_end(division_box); }
void on_out_of_memory() { show_and_end(memory_box); }

}  // namespace

void end_with_critical_error(MessageBoxes& boxes, int error_number) {
  show_and_end(boxes, critical_caption(error_number), error_message(error_number));
}

void report_arithmetic_faults(MessageBoxes& boxes) {
  division_box = make_box(boxes, error_division_by_zero);
  std::signal(SIGFPE, on_arithmetic_fault);
}

void report_out_of_memory(MessageBoxes& boxes) {
  memory_box = make_box(boxes, error_out_of_memory);
  std::set_new_handler(on_out_of_memory);
}

}  // namespace platform
