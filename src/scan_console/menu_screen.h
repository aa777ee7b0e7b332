// The menu screen: the box with its banner, the seven entries, the empty
// status panel the scans write into, the advice lines and the notice bar.
#pragma once

#include <array>
#include <string>

#include "runtime.h"

namespace scan_console {

// The twenty 80-byte rows of the box, top to bottom, in code page 437.
const std::array<std::string, 20>& menu_box_lines();

// Clears the page and draws the menu; leaves the cursor at row 21,
// column 1 in bright white on blue for the prompt. Starts at the menu
// label, a step boundary with line 2.
void draw_menu(platform::Runtime& rt);

}  // namespace scan_console
