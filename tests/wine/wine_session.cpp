/*
 * Sets Wine's environment to the build's prefix, gives each run a freshly emptied folder holding
 * only a copy of the program, stops the Wine server and waits for it to go, starts the program
 * under Wine, and polls its window until the expected text shows.
 */
#include "wine_session.h"

#include <cstdlib>
#include <thread>
#include <vector>

namespace wine {

namespace fs = std::filesystem;

namespace {

const fs::path windows_build = WINDOWS_BUILD_DIR;

}  // namespace

void use_prefix() {
  setenv("WINEPREFIX", (windows_build / "wineprefix").c_str(), 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
}

fs::path program_folder(const std::string& name, const fs::path& program) {
  const fs::path folder = windows_build / "wine-run" / name;
  // Clearing the folder first drops an earlier run's reports and logs, and lets copy_file succeed,
  // since by default it fails when the target exists.
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(windows_build / program, folder / program.filename());
  return folder;
}

void end_wine(const std::string& display_name) {
  screen::run_to_end(WINESERVER_PROGRAM, {"-k"}, display_name, exit_timeout);
  screen::run_to_end(WINESERVER_PROGRAM, {"-w"}, display_name, exit_timeout);
}

std::unique_ptr<screen::ProgramRun> start_program(const fs::path& program, const std::string& display_name) {
  return std::make_unique<screen::ProgramRun>(WINE_PROGRAM, std::vector<std::string>{program.string()},
                                              display_name);
}

std::optional<screen::WindowId> wait_for_menu(screen::X11Client& client) {
  const auto window = client.find_window(caption, window_timeout);
  // A window with the caption is not enough: the menu counts as up only once row 21 shows the
  // prompt.
  if (!window || !client.wait_for_row(*window, 21, " > Select an option: ", screen_timeout)) {
    return std::nullopt;
  }
  return window;
}

std::optional<screen::DecodedScreen> wait_for_text(screen::X11Client& client, screen::WindowId window,
                                                   int row, int column, const std::string& text,
                                                   std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    screen::DecodedScreen s = client.read_screen(window);
    // Columns count from 1, so column 41 compares from index 40 of the row's text.
    if (s.row_text(row).substr(std::size_t(column - 1), text.size()) == text) return s;
    // The deadline is checked after a read, so even a zero timeout reads the screen once; reads
    // are 50 ms apart.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace wine
