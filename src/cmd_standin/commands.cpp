/*
 * Looks a command up by name in a fixed table, searched in order and case-blind, after dropping
 * one trailing ".exe" or ".com", and words cmd's message for a switch a tool does not accept.
 */
#include "commands.h"

#include <string>

#include "text_file.h"

namespace cmd_standin {

namespace {

// One row of the lookup table; several names may share a function, as "cd" and "chdir" do.
struct CommandEntry {
  std::string_view name;
  CommandFunction function;
};

// cmd's built-ins first, then the console tools the scans run.
constexpr CommandEntry kCommands[] = {
    {"cd", builtin_cd},
    {"chdir", builtin_cd},
    {"copy", builtin_copy},
    {"del", builtin_del},
    {"erase", builtin_del},
    {"ver", builtin_ver},
    {"systeminfo", tool_systeminfo},
    {"vol", tool_vol},
    {"compact", tool_compact},
    {"driverquery", tool_driverquery},
    {"gpresult", tool_gpresult},
    {"tree", tool_tree},
    {"chkdsk", tool_chkdsk},
    {"tasklist", tool_tasklist},
    {"netstat", tool_netstat},
    {"ipconfig", tool_ipconfig},
    {"notepad", tool_notepad},
};

}  // namespace

// "TREE.EXE" loses ".EXE" and matches "tree". A name that is no longer than the suffix keeps it,
// so ".exe" alone finds nothing. Only one suffix is removed, so "tree.com.exe" is looked up as
// "tree.com" and is not found.
CommandFunction find_command(std::string_view name) {
  for (std::string_view suffix : {".exe", ".com"}) {
    if (name.size() > suffix.size() &&
        equals_ci(name.substr(name.size() - suffix.size()), suffix)) {
      name.remove_suffix(suffix.size());
      break;
    }
  }
  for (const CommandEntry& entry : kCommands)
    if (equals_ci(entry.name, name)) return entry.function;
  return nullptr;
}

// For tool "tasklist" and arg "/x" this writes "ERROR: Invalid argument/option - '/x'." and, on
// the next line, "Type "TASKLIST /?" for usage.", then returns 1.
int invalid_argument(CommandContext& context, std::string_view tool, std::string_view arg) {
  std::string text = "ERROR: Invalid argument/option - '";
  text.append(arg);
  text += "'.\nType \"";
  text += to_upper_ascii(tool);
  text += " /?\" for usage.\n";
  context.err.write(text);
  return 1;
}

}  // namespace cmd_standin
