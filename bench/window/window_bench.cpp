// Figures of the window under a virtual X server, for the test-only echo
// program at its prompt and, when given, for the real program at its menu
// prompt:
//   start-up to the first full frame on screen (goal at most 150 ms),
//   idle CPU at a waiting prompt, % of one core over 10 s (goal at most 1 %),
//   key-to-echo latency from the XTest key event to the echoed glyph on
//   screen (goal: median at most 40 ms, max at most 70 ms),
//   peak memory (VmHWM).
//
// Usage: window_bench ECHO_PROGRAM [VESTRAMOK CMD]
// The real program runs from a folder of its own, with the interpreter it
// starts beside it, as a user has it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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
namespace fs = std::filesystem;

namespace {

constexpr int startup_runs = 5;
constexpr int latency_keys = 40;
constexpr auto idle_span = 10s;
constexpr auto settle_time = 1s;

// A cell whose glyph a full first frame shows.
struct ExpectedCell {
  int row = 0;
  int column = 0;
  int ch = 0;
};

// A program to measure: how its window is found, what its first full frame
// shows and where typed keys are echoed.
struct Target {
  std::string name;
  std::string program;
  std::string caption;
  std::vector<ExpectedCell> full_frame;  // the last cells the program writes before it waits
  int prompt_row = 0;
  int first_echo_column = 0;
};

// The echo program's first and last rows, each up to its last character.
Target echo_target(const std::string& program) {
  return Target{.name = "echo program",
                .program = program,
                .caption = "Echo Test",
                .full_frame = {{1, 10, 'Y'}, {25, 12, 's'}, {3, 2, '>'}},
                .prompt_row = 3,
                .first_echo_column = 4};
}

// The menu box's corners and the prompt's last character.
Target vestramok_target(const std::string& program) {
  return Target{.name = "vestramok menu",
                .program = program,
                .caption = "VESTRAMOK Ver 2.0",
                .full_frame = {{1, 1, 0xDA}, {20, 80, 0xD9}, {21, 20, ':'}},
                .prompt_row = 21,
                .first_echo_column = 22};
}

// A temporary folder holding the real program and its interpreter.
class ProgramFolder {
 public:
  ProgramFolder(const std::string& program, const std::string& cmd) {
    std::string pattern = (fs::temp_directory_path() / "vestramok-bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    fs::copy_file(program, folder_ / "vestramok");
    fs::copy_file(cmd, folder_ / "cmd");
  }
  ~ProgramFolder() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::string program() const { return (folder_ / "vestramok").string(); }

 private:
  fs::path folder_;
};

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

// Single cells are read rather than the whole screen, so that the reading
// adds little to the time measured.
bool full_frame_shown(screen::X11Client& client, screen::WindowId window, const Target& target) {
  return std::all_of(target.full_frame.begin(), target.full_frame.end(), [&](const ExpectedCell& cell) {
    return client.read_cell(window, cell.row, cell.column).ch == cell.ch;
  });
}

struct Startup {
  double window_ms = -1;      // the window captioned by the program exists
  double full_frame_ms = -1;  // its first full frame is on screen
};

Startup measure_startup(const Target& target, const screen::XvfbServer& server) {
  screen::X11Client client(server.display_name());
  Startup times;
  const Clock::time_point start = Clock::now();
  screen::ProgramRun run(target.program, {}, server.display_name());
  const auto window = client.find_window(target.caption, 10s);
  if (!window) return times;
  times.window_ms = milliseconds_since(start);
  client.move_to_origin(*window);
  while (!full_frame_shown(client, *window, target)) {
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

void report_startup(const Target& target, const screen::XvfbServer& server) {
  std::vector<double> windows;
  std::vector<double> full_frames;
  std::vector<double> process_starts;
  for (int i = 0; i < startup_runs; ++i) {
    const Startup times = measure_startup(target, server);
    windows.push_back(times.window_ms);
    full_frames.push_back(times.full_frame_ms);
    process_starts.push_back(measure_process_start(target.program));
  }
  const Summary full_frame = summarise(full_frames);
  std::printf("  start-up to first full frame: median %.1f ms, max %.1f ms over %d runs (goal <= 150 ms)\n",
              full_frame.median, full_frame.max, startup_runs);
  std::printf("    of which: captioned window exists after median %.1f ms; a start that fails at the\n"
              "    display connection takes median %.1f ms (process and library loading)\n",
              summarise(windows).median, summarise(process_starts).median);
}

// Idle CPU, then the keys typed at the prompt, then peak memory, all from
// one run of the program.
bool report_running(const Target& target, const screen::XvfbServer& server) {
  screen::X11Client client(server.display_name());
  screen::ProgramRun run(target.program, {}, server.display_name());
  const auto window = client.find_window(target.caption, 10s);
  if (!window) {
    std::fprintf(stderr, "%s: no window\n", target.name.c_str());
    return false;
  }
  client.move_to_origin(*window);
  client.give_keyboard(*window);
  std::this_thread::sleep_for(settle_time);

  const double cpu_before = cpu_seconds(run.pid());
  std::this_thread::sleep_for(idle_span);
  const double idle_percent =
      (cpu_seconds(run.pid()) - cpu_before) / std::chrono::duration<double>(idle_span).count() * 100;
  std::printf("  idle CPU at a waiting prompt: %.2f %% of one core over %lld s (goal <= 1 %%)\n", idle_percent,
              static_cast<long long>(idle_span.count()));

  Display* keyboard = XOpenDisplay(server.display_name().c_str());
  std::vector<double> latencies;
  for (int i = 0; i < latency_keys; ++i) {
    latencies.push_back(measure_echo(keyboard, client, *window, char('a' + i % 26), target.prompt_row,
                                     target.first_echo_column + i));
    std::this_thread::sleep_for(std::chrono::milliseconds(37 + (i * 13) % 50));
  }
  XCloseDisplay(keyboard);
  const Summary latency = summarise(latencies);
  std::printf("  key-to-echo latency: median %.1f ms, max %.1f ms over %d keys (goal median <= 40, max <= 70)\n",
              latency.median, latency.max, latency_keys);

  std::printf("  peak memory (VmHWM): %s; resident now (VmRSS): %s\n", status_field(run.pid(), "VmHWM").c_str(),
              status_field(run.pid(), "VmRSS").c_str());
  client.press_close_button(*window);
  run.wait_for_exit(5s);
  return true;
}

bool report(const Target& target, const screen::XvfbServer& server) {
  std::printf("%s:\n", target.name.c_str());
  report_startup(target, server);
  return report_running(target, server);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: %s ECHO_PROGRAM [VESTRAMOK CMD]\n", argv[0]);
    return 2;
  }
  screen::XvfbServer server;
  if (server.display_name().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  bool all_ran = report(echo_target(argv[1]), server);
  if (argc == 4) {
    const ProgramFolder folder(argv[2], argv[3]);
    all_ran = report(vestramok_target(folder.program()), server) && all_ran;
  }
  return all_ran ? 0 : 1;
}
