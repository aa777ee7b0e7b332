// The program works in the folder that holds its executable, whatever folder
// it was started from: reports land beside the program.
#pragma once

#include <string>

namespace platform {

// The executable's folder, without a trailing separator except for a
// drive's or the file system's root. Empty when it cannot be found.
std::string executable_folder();

// Makes `folder` the process's current folder. False on failure.
bool make_current_folder(const std::string& folder);

}  // namespace platform
