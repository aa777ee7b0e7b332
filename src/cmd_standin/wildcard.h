// cmd's wildcards, matched by the stand-in itself: "*" any run of
// characters, "?" one character, letters without regard to case (as on the
// Windows file systems whose names cmd matches). Only the current folder is
// ever searched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmd_standin {

bool wildcard_match(std::string_view pattern, std::string_view name);
bool has_wildcard(std::string_view pattern);

// The names in the folder open at `dir_fd` that match, in name order
// (letters compared without case, then byte by byte). "." and ".." never
// match. Nothing when the folder cannot be read.
std::vector<std::string> matching_names(int dir_fd, std::string_view pattern);

// The order of `copy` and `tree`: case-blind, then byte order.
bool name_before(std::string_view a, std::string_view b);

}  // namespace cmd_standin
