// Figures of the window under a virtual X server, with the test-only echo
// program waiting at its prompt:
//   start-up to the first full frame on screen (goal at most 150 ms),
//   idle CPU at a waiting prompt, % of one core over 10 s (goal at most 1 %),
//   key-to-echo latency from the XTest key event to the echoed glyph on
//   screen (goal: median at most 40 ms, max at most 70 ms),
//   peak memory (VmHWM).
//
// Usage: window_bench ECHO_PROGRAM
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "x11_client.h"
#include "xvfb_server.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int startup_runs = 5;
constexpr int latency_keys = 40;
constexpr auto idle_span = 10s;
constexpr auto settle_time = 1s;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's CPU time so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which stands in parentheses.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user_ticks = 0;
  long system_ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user_ticks = std::stol(field);
    if (i == 15) system_ticks = std::stol(field);
  }
  return double(user_ticks + system_ticks) / double(sysconf(_SC_CLK_TCK));
}

std::string status_field(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(name + ":")) {
      const auto start = line.find_first_not_of(" \t", name.size() + 1);
      return line.substr(start);
    }
  }
  return "?";
}

struct Summary {
  double median = 0;
  double max = 0;
};

Summary summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return Summary{values[values.size() / 2], values.back()};
}

// Until the page's first and last rows are both on screen.
bool full_frame_shown(screen::X11Client& client, screen::WindowId window) {
  const screen::DecodedScreen s = client.read_screen(window);
  return s.row_text(1).starts_with("ECHO READY") && s.row_text(25).starts_with("\xC9\xCD\xBB");
}

struct Startup {
  double window_ms = -1;      // the window captioned by the program exists
  double full_frame_ms = -1;  // its first full frame is on screen
};

Startup measure_startup(const std::string& program, const screen::XvfbServer& server) {
  screen::X11Client client(server.display_name());
  Startup times;
  const Clock::time_point start = Clock::now();
  screen::ProgramRun run(program, {}, server.display_name());
  const auto window = client.find_window("Echo Test", 10s);
  if (!window) return times;
  times.window_ms = milliseconds_since(start);
  client.move_to_origin(*window);
  while (!full_frame_shown(client, *window)) {
    if (milliseconds_since(start) > 10000) return times;
  }
  times.full_frame_ms = milliseconds_since(start);
  client.press_close_button(*window);
  run.wait_for_exit(5s);
  return times;
}

// The window library's own start-up (connection, OpenGL driver, window)
// without any of the runtime: the program started with a display that
// does not exist fails inside the window library's first call.
double measure_process_start(const std::string& program) {
  const Clock::time_point start = Clock::now();
  screen::run_to_end(program, {"-display", ":9999"}, "", 10s);
  return milliseconds_since(start);
}

// Presses and releases a key through XTest, as a keyboard would, and waits
// for its glyph at `row`, `column`.
double measure_echo(Display* display, screen::X11Client& client, screen::WindowId window, char key,
                    int row, int column) {
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(std::string(1, key).c_str()));
  const Clock::time_point start = Clock::now();
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
  while (client.read_cell(window, row, column).ch != key) {
    if (milliseconds_since(start) > 2000) return -1;
  }
  return milliseconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ECHO_PROGRAM\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  screen::XvfbServer server;
  if (server.display_name().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }

  std::vector<double> windows;
  std::vector<double> full_frames;
  std::vector<double> process_starts;
  for (int i = 0; i < startup_runs; ++i) {
    const Startup times = measure_startup(program, server);
    windows.push_back(times.window_ms);
    full_frames.push_back(times.full_frame_ms);
    process_starts.push_back(measure_process_start(program));
  }
  const Summary full_frame = summarise(full_frames);
  std::printf("start-up to first full frame: median %.1f ms, max %.1f ms over %d runs (goal <= 150 ms)\n",
              full_frame.median, full_frame.max, startup_runs);
  std::printf("  of which: captioned window exists after median %.1f ms; a start that fails at the\n"
              "  display connection takes median %.1f ms (process and library loading)\n",
              summarise(windows).median, summarise(process_starts).median);

  screen::X11Client client(server.display_name());
  screen::ProgramRun run(program, {}, server.display_name());
  const auto window = client.find_window("Echo Test", 10s);
  if (!window) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  client.move_to_origin(*window);
  client.give_keyboard(*window);
  std::this_thread::sleep_for(settle_time);

  const double cpu_before = cpu_seconds(run.pid());
  std::this_thread::sleep_for(idle_span);
  const double idle_percent = (cpu_seconds(run.pid()) - cpu_before) / std::chrono::duration<double>(idle_span).count() * 100;
  std::printf("idle CPU at a waiting prompt: %.2f %% of one core over %lld s (goal <= 1 %%)\n",
              idle_percent, static_cast<long long>(idle_span.count()));

  Display* keyboard = XOpenDisplay(server.display_name().c_str());
  std::vector<double> latencies;
  for (int i = 0; i < latency_keys; ++i) {
    // The prompt " > " stands in columns 1 to 3 of row 3.
    latencies.push_back(measure_echo(keyboard, client, *window, char('a' + i % 26), 3, 4 + i));
    std::this_thread::sleep_for(std::chrono::milliseconds(37 + (i * 13) % 50));
  }
  XCloseDisplay(keyboard);
  const Summary latency = summarise(latencies);
  std::printf("key-to-echo latency: median %.1f ms, max %.1f ms over %d keys (goal median <= 40, max <= 70)\n",
              latency.median, latency.max, latency_keys);

  std::printf("peak memory (VmHWM): %s; resident now (VmRSS): %s\n", status_field(run.pid(), "VmHWM").c_str(),
              status_field(run.pid(), "VmRSS").c_str());
  client.press_close_button(*window);
  run.wait_for_exit(5s);
  return 0;
}
