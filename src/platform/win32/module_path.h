// The folder part of an executable's full path, apart from the call that
// asks Windows for the path, so that its cases can be checked one by one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder that holds the file `path` names, without a trailing separator
// except for a drive's root ("C:\"). Empty when `path` names no folder.
std::string folder_of_module_path(std::string_view path);

}  // namespace platform
