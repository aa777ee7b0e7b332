// notepad and notepad.exe FILE: hands FILE to the desktop's viewer
// (xdg-open), started directly with posix_spawn (no shell), in a session of
// its own, with its standard streams on /dev/null, and not awaited. Without
// a desktop (no DISPLAY or WAYLAND_DISPLAY) or without the viewer, nothing
// happens, as the scan expects nothing back.
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include "commands.h"

extern char** environ;

namespace cmd_standin {

int tool_notepad(CommandContext& context, const CommandArgs& args) {
  if (args.empty() || context.viewer.empty()) return 0;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool desktop = (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
  if (!desktop) return 0;
  std::string file = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) file += " " + args[i];
  std::string path = file.front() == '/' ? file : context.folder + "/" + file;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real != nullptr) {
    path = real;
    std::free(real);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string program = context.viewer;
  char* argv[] = {program.data(), path.data(), nullptr};
  pid_t child = 0;
  // Not awaited: the child outlives this process and is adopted by init.
  posix_spawnp(&child, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return 0;
}

}  // namespace cmd_standin
