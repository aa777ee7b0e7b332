#include "main_routine.h"

#include <span>
#include <string>
#include <string_view>

#include "menu_screen.h"
#include "scan_tables.h"

namespace scan_console {

namespace {

constexpr std::string_view caption = "VESTRAMOK Ver 2.0";
constexpr std::string_view prompt = " > Select an option: ";
constexpr unsigned quit_line = 146;
constexpr unsigned unrecognised_line = 34;

enum class Choice { Scan, Quit };

// One test of the choice: line goes to the step boundary once the test holds, and scan stays empty
// for Quit, which never runs it.
struct MenuEntry {
  unsigned line;  // the line of its choice test
  std::string_view lower;
  std::string_view upper;
  Choice choice;
  std::span<const ScanStep> scan;
};

// The choice tests in the order they run; the first that holds decides.
const MenuEntry menu_entries[] = {
    {27, "f", "F", Choice::Scan, full_scan},
    {28, "s", "S", Choice::Scan, system_scan},
    {29, "t", "T", Choice::Scan, task_scan},
    {30, "n", "N", Choice::Scan, network_scan},
    {31, "d", "D", Choice::Scan, directory_scan},
    {32, "h", "H", Choice::Scan, disk_scan},
    {33, "q", "Q", Choice::Quit, {}},
};

void read_choice(platform::Runtime& rt, std::string& menu_choice) {
  rt.text_print(prompt, false);
  rt.key_input(menu_choice, true);
  rt.step_boundary(26);
}

bool test_holds(const MenuEntry& entry, const std::string& menu_choice) {
  using platform::Runtime;
  // The | makes both comparisons before any nonzero result counts as a match.
  return (Runtime::string_equal(menu_choice, entry.lower) |
          Runtime::string_equal(menu_choice, entry.upper)) != 0;
}

[[noreturn]] void quit(platform::Runtime& rt) {
  rt.step_boundary(quit_line);
  rt.program_end();
}

}  // namespace

void main_routine(platform::Runtime& rt) {
  rt.window_set_title(caption);
  rt.step_boundary(1);
  std::string menu_choice;
  for (;;) {
    draw_menu(rt);
    read_choice(rt, menu_choice);
    const MenuEntry* chosen = nullptr;
    for (const MenuEntry& entry : menu_entries) {
      if (test_holds(entry, menu_choice)) {
        chosen = &entry;
        break;
      }
    }
    if (chosen == nullptr) {
      rt.step_boundary(unrecognised_line);
      continue;
    }
    rt.step_boundary(chosen->line);
    if (chosen->choice == Choice::Quit) quit(rt);
    run_scan(rt, chosen->scan);
  }
}

}  // namespace scan_console
