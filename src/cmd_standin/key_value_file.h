// Shell-style KEY=value files such as /etc/os-release and /etc/default/locale
// (read as text: nothing is ever run), and "key : value" files such as
// /proc/cpuinfo and /proc/meminfo.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cmd_standin {

// KEY=value, KEY="value" and KEY='value'; comments and blank lines skipped.
std::map<std::string, std::string> parse_assignments(std::string_view text);

// "MemTotal:       16318108 kB" -> {"MemTotal", "16318108 kB"}.
std::map<std::string, std::string> parse_colon_pairs(std::string_view text);

// /proc/cpuinfo: one map per blank-line separated block.
std::vector<std::map<std::string, std::string>> parse_cpuinfo(std::string_view text);

}  // namespace cmd_standin
