// The menu screen as the user must see it once the prompt is printed,
// written down apart from the program's own tables, for the tests that
// read it back from the page and from the window alike.
#pragma once

#include <string>

namespace expected_menu {

// Row `row` (1 to 25) as 80 code page 437 bytes; '?' stands for a cell of
// the notice bar on row 19, whose wording is checked apart.
std::string row(int row);

// Bright white on red inside the two bars, bright white on blue elsewhere.
bool in_a_bar(int row, int column);

}  // namespace expected_menu
