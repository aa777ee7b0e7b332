// Runs scan after scan of the Windows build under Wine, as a user would:
// from a folder whose path holds a blank and a dollar sign, each scan's
// Notepad closed with its close button, and the end pause looked for on
// the screen without the pointer ever moving. Prints how many scans
// reached "Press any Key" and, for each that did not, whether the window
// showed it once the pointer moved over it (the window had slept through
// finished frames) or not even then.
//
// Usage: wine_scan_stress [scans [letters]]   (default: 150 "stndhf")
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "wine_session.h"
#include "x11_client.h"
#include "xvfb_server.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The end pause comes within a second of Notepad closing; a window that
// sleeps through it sleeps until the next input, for good without one.
constexpr auto end_pause_timeout = 15s;
constexpr auto after_pointer_timeout = 3s;

struct Scan {
  std::string report;
  int end_pause_row = 0;
};

// The full scan's status panel is longer; its end pause stands lower.
const std::map<char, Scan> scans = {
    {'f', {"vestramok.txt", 13}},   {'s', {"vsmk-sysinfo.txt", 8}}, {'t', {"vsmk-taskman.txt", 8}},
    {'n', {"vsmk-network.txt", 8}}, {'d', {"vsmk-dir.txt", 8}},     {'h', {"vsmk-disk.txt", 8}}};

enum class Outcome { ReachedEndPause, ShownOnlyAfterPointerMoved, NeverShown, NoNotepad };

struct Tally {
  int run = 0;
  int reached = 0;
  int shown_after_pointer = 0;
  int never_shown = 0;
  int no_notepad = 0;
};

class StressRun {
 public:
  StressRun(const fs::path& folder) : folder_(folder), client_(server_.display_name()) {}

  bool start() {
    if (server_.display_name().empty() || !client_.connected()) return false;
    wine::end_wine(server_.display_name());
    program_ = wine::start_program(folder_ / "vestramok.exe", server_.display_name());
    const auto window = wine::wait_for_menu(client_);
    if (!window) return false;
    window_ = *window;
    client_.give_keyboard(window_);
    return true;
  }

  Outcome scan(char letter) {
    const Scan& scan = scans.at(letter);
    if (!screen::type_line(server_.display_name(), std::string(1, letter))) return Outcome::NoNotepad;
    const auto notepad = client_.find_window(scan.report + " - Notepad", wine::scan_timeout);
    if (!notepad) return Outcome::NoNotepad;
    client_.press_close_button(*notepad);
    if (wine::wait_for_text(client_, window_, scan.end_pause_row, 41, "Press any Key", end_pause_timeout)) {
      return Outcome::ReachedEndPause;
    }
    move_pointer_over_window();
    return wine::wait_for_text(client_, window_, scan.end_pause_row, 41, "Press any Key",
                               after_pointer_timeout)
               ? Outcome::ShownOnlyAfterPointerMoved
               : Outcome::NeverShown;
  }

  bool back_to_menu() {
    return screen::type_keys(server_.display_name(), {"space"}) &&
           client_.wait_for_row(window_, 21, " > Select an option: ", wine::screen_timeout);
  }

  // The status panel as the window shows it, for a scan that went wrong.
  void print_status_panel() {
    const screen::DecodedScreen shown = client_.read_screen(window_);
    for (int row = 4; row <= 13; ++row) {
      std::printf("    row %2d: %s\n", row, shown.row_text(row).substr(40, 39).c_str());
    }
  }

  std::optional<int> quit() {
    if (!screen::type_line(server_.display_name(), "q")) return std::nullopt;
    const std::optional<int> status = program_->wait_for_exit(wine::exit_timeout);
    program_.reset();
    wine::end_wine(server_.display_name());
    return status;
  }

 private:

  void move_pointer_over_window() {
    screen::run_to_end("/usr/bin/xdotool",
                       {"mousemove", "--window", std::to_string(window_), "320", "200"},
                       server_.display_name(), wine::screen_timeout);
  }

  fs::path folder_;
  screen::XvfbServer server_;
  screen::X11Client client_;
  std::unique_ptr<screen::ProgramRun> program_;
  screen::WindowId window_ = 0;
};

void count(Tally& tally, Outcome outcome) {
  ++tally.run;
  switch (outcome) {
    case Outcome::ReachedEndPause: ++tally.reached; break;
    case Outcome::ShownOnlyAfterPointerMoved: ++tally.shown_after_pointer; break;
    case Outcome::NeverShown: ++tally.never_shown; break;
    case Outcome::NoNotepad: ++tally.no_notepad; break;
  }
}

const char* describe(Outcome outcome) {
  switch (outcome) {
    case Outcome::ReachedEndPause: return "end pause shown";
    case Outcome::ShownOnlyAfterPointerMoved: return "end pause shown only after the pointer moved";
    case Outcome::NeverShown: return "end pause not shown, even after the pointer moved";
    case Outcome::NoNotepad: return "Notepad never opened";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const int scan_count = argc > 1 ? std::atoi(argv[1]) : 150;
  const std::string letters = argc > 2 ? argv[2] : "stndhf";
  for (const char letter : letters) {
    if (!scans.contains(letter)) {
      std::fprintf(stderr, "no scan \"%c\"\n", letter);
      return 2;
    }
  }
  wine::use_prefix();
  const fs::path folder = wine::program_folder("stress run $1");

  StressRun run(folder);
  if (!run.start()) {
    std::fprintf(stderr, "the program did not come up to its menu\n");
    return 1;
  }
  Tally tally;
  for (int i = 0; i < scan_count; ++i) {
    const char letter = letters[std::size_t(i) % letters.size()];
    const Outcome outcome = run.scan(letter);
    count(tally, outcome);
    std::printf("scan %3d (%c): %s\n", i + 1, letter, describe(outcome));
    if (outcome != Outcome::ReachedEndPause) run.print_status_panel();
    std::fflush(stdout);
    if (outcome == Outcome::NoNotepad || outcome == Outcome::NeverShown || !run.back_to_menu()) break;
  }
  const std::optional<int> status = run.quit();
  std::printf("scans run %d, reached \"Press any Key\" %d, shown only after the pointer moved %d, "
              "never shown %d, without Notepad %d; exit code %s\n",
              tally.run, tally.reached, tally.shown_after_pointer, tally.never_shown, tally.no_notepad,
              status ? std::to_string(*status).c_str() : "none");
  return tally.reached == scan_count && status == 0 ? 0 : 1;
}
