// What the Wine tests and the Wine stress run share: Wine's prefix in the
// Windows build, the program copied into a folder of its own, started
// there and read back from its window.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "program_run.h"
#include "screen_decoder.h"
#include "x11_client.h"

namespace wine {

using namespace std::chrono_literals;

// Wine's first start in a fresh prefix takes long; later ones a few seconds.
inline constexpr auto window_timeout = 90s;
inline constexpr auto scan_timeout = 90s;
inline constexpr auto screen_timeout = 10s;
inline constexpr auto exit_timeout = 15s;
inline const std::string caption = "VESTRAMOK Ver 2.0";

// Points Wine at the Windows build's own prefix, with no trace output and
// no offer to install Wine's .NET and HTML engines into a new prefix.
void use_prefix();

// A fresh folder named `name` beside the other runs' that holds a copy of
// `program`, a path in the Windows build, alone.
std::filesystem::path program_folder(const std::string& name,
                                     const std::filesystem::path& program = "dist/vestramok.exe");

// Ends Wine's server and waits until it has gone: a program started while
// it still shuts down would be killed with it.
void end_wine(const std::string& display_name);

// Starts `program` under Wine from a folder other than its own.
std::unique_ptr<screen::ProgramRun> start_program(const std::filesystem::path& program,
                                                  const std::string& display_name);

// The program's window once it shows the menu's prompt.
std::optional<screen::WindowId> wait_for_menu(screen::X11Client& client);

// Reads the screen until `text` stands at `row`, `column`.
std::optional<screen::DecodedScreen> wait_for_text(screen::X11Client& client, screen::WindowId window,
                                                   int row, int column, const std::string& text,
                                                   std::chrono::milliseconds timeout);

}  // namespace wine
