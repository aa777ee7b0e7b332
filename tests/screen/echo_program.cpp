// A test-only program on the runtime, for the screen tests and benchmarks:
// a blue page with a fixed first and last row, and a prompt that echoes
// each typed line back in brackets. A few lines act: "quit" ends the
// program, "oom" runs out of memory, "oom elsewhere" runs out of memory on
// a thread of its own, "error" raises an error.
//
// Option: --title-delay-ms=N sets the caption only after N ms.
#include <chrono>
#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "runtime_start.h"

namespace {

int title_delay_ms = 0;

// An allocation that cannot succeed, of a size the compiler cannot see.
void allocate_more_than_there_is() {
  volatile std::size_t size = std::numeric_limits<std::size_t>::max() / 2;
  ::operator delete(::operator new(size));
}

void echo_routine(platform::Runtime& rt) {
  std::this_thread::sleep_for(std::chrono::milliseconds(title_delay_ms));
  rt.window_set_title("Echo Test");
  rt.text_color(15, 1);
  rt.text_clear();
  rt.text_print("ECHO READY", true);
  rt.text_color(14, 4);
  rt.text_locate(25, 1);
  rt.text_print("\xC9\xCD\xBB\xB3\xDB status", false);
  rt.text_color(15, 1);
  rt.text_locate(3, 1);
  for (unsigned line_number = 10;; line_number += 10) {
    std::string line;
    rt.text_print(" > ", false);
    rt.key_input(line, true);
    rt.step_boundary(line_number);
    if (line == "quit") rt.program_end();
    if (line == "oom") throw std::bad_alloc();
    if (line == "oom elsewhere") std::thread(allocate_more_than_there_is).join();
    if (line == "error") rt.raise_error(platform::error_illegal_function_call);
    rt.text_print("[" + line + "]", true);
    rt.step_boundary(line_number + 5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view delay_option = "--title-delay-ms=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(delay_option)) title_delay_ms = std::stoi(std::string(arg.substr(delay_option.size())));
  }
  return platform::run_text_screen_program(argc, argv, echo_routine);
}
