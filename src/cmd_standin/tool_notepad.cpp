// notepad and notepad.exe FILE: hands FILE to the desktop's viewer
// (xdg-open), found in the absolute folders of PATH only and started by its
// full path with posix_spawn (no shell, no search of its own), in a session
// of its own, with PATH cut to its absolute folders as well, its standard
// streams on /dev/null, and not awaited.
// The viewer runs with this process's rights, so it is handed only a
// regular file: the folder part of FILE may pass through links, its last
// name may not, and a FIFO, device, folder or mount point under that name is
// refused with cmd's message, as is a file that is not there. (The viewer
// opens the file by that name itself, later; what is checked here is what
// the name shows when the viewer is started.)
// Without a desktop (no DISPLAY or WAYLAND_DISPLAY) or without the viewer,
// nothing happens, as the scan expects nothing back.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <vector>

#include "commands.h"
#include "folder_file.h"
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

// The full path of the regular file that `typed` names (in the current
// folder unless it says otherwise), or empty after saying on context.err
// why it is refused.
std::string regular_file_path(const std::string& typed, const CommandContext& context) {
  std::size_t slash = typed.rfind('/');
  std::string name = typed.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string folder_path = context.folder;
  if (slash != std::string::npos) {
    std::string typed_folder = slash == 0 ? std::string("/") : typed.substr(0, slash);
    folder_path = typed_folder.front() == '/' ? typed_folder : context.folder + "/" + typed_folder;
  }
  Folder folder(folder_path, context.roots.proc);
  if (folder.fd() < 0) {
    context.err.write("The system cannot find the path specified.\n");
    return {};
  }
  FolderEntry entry = look_at_entry(folder, name);
  if (!entry.mount_point && entry.error == ENOENT) {
    context.err.write("The system cannot find the file specified.\n");
    return {};
  }
  if (entry.mount_point || entry.error != 0 || !S_ISREG(entry.info.st_mode)) {
    context.err.write("Access is denied.\n");
    return {};
  }
  return folder.path_of(name);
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
  std::string typed = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) typed += " " + args[i];
  std::string path = regular_file_path(typed, context);
  if (path.empty()) return 1;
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
