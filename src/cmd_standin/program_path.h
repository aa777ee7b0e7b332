// Finding a program to start by its full path. Only absolute folders of the
// search path count: an empty entry, "." or any relative one would name the
// working folder (or one below it), which other users may be able to write,
// and this process may run with high rights.
#pragma once

#include <string>
#include <string_view>

namespace cmd_standin {

// The full path of `program`: itself when it is absolute, else the first
// absolute folder of `search_path` (colon-separated, as PATH) that holds it
// as a regular, executable file. Empty when there is none, and always for a
// relative name with a slash in it.
std::string find_program(std::string_view program, std::string_view search_path);

// `search_path` with only its absolute folders, for a program started by
// this one: a viewer that is a script looks up its own helpers in PATH.
std::string absolute_folders_of(std::string_view search_path);

// PATH of the environment, or the system's default search path without it.
std::string search_path_of_environment();

}  // namespace cmd_standin
