// notepad and notepad.exe FILE: hands FILE to the desktop's viewer
// (xdg-open), found in the absolute folders of PATH only and started by its
// full path with posix_spawn (no shell, no search of its own), in a session
// of its own, with PATH cut to its absolute folders as well, its standard
// streams on /dev/null, and not awaited.
// Without a desktop (no DISPLAY or WAYLAND_DISPLAY) or without the viewer,
// nothing happens, as the scan expects nothing back.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <vector>

#include "commands.h"
#include "program_path.h"

extern char** environ;

namespace cmd_standin {

namespace {

// This process's environment with PATH cut to its absolute folders, so that
// the viewer finds its own helpers where this process found the viewer.
std::vector<std::string> viewer_environment(const std::string& search_path) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "PATH=", 5) == 0)
      environment.push_back("PATH=" + absolute_folders_of(search_path));
    else
      environment.emplace_back(*entry);
  }
  return environment;
}

}  // namespace

int tool_notepad(CommandContext& context, const CommandArgs& args) {
  if (args.empty() || context.viewer.empty()) return 0;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool desktop = (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
  if (!desktop) return 0;
  std::string search_path = search_path_of_environment();
  std::string program = find_program(context.viewer, search_path);
  if (program.empty()) return 0;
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
  char* argv[] = {program.data(), path.data(), nullptr};
  std::vector<std::string> environment = viewer_environment(search_path);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  // Not awaited: the child outlives this process and is adopted by init.
  posix_spawn(&child, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return 0;
}

}  // namespace cmd_standin
