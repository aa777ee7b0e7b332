/*
 * Turns text that has already been read into maps: parse_assignments handles KEY=value lines,
 * parse_colon_pairs handles "key: value" lines, and parse_cpuinfo handles the same pairs grouped
 * into blocks separated by blank lines. Each one walks the text through split_lines and trims keys
 * and values; none of them opens a file.
 */
#include "key_value_file.h"

#include "text_file.h"

namespace cmd_standin {

std::map<std::string, std::string> parse_assignments(std::string_view text) {
  std::map<std::string, std::string> values;
  for (std::string_view line : split_lines(text)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    // The "export " prefix is dropped, so `export LANG="C.UTF-8"` gives {"LANG", "C.UTF-8"}.
    if (line.substr(0, 7) == "export ") line.remove_prefix(7);
    auto equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    std::string_view value = trim(line.substr(equals + 1));
    // Quotes are removed only when both ends hold the same quote mark; a lone or mismatched quote
    // stays in the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // This is an assignment, so a later duplicate key replaces an earlier one; the colon parsers
    // use emplace, where the first one wins.
    values[std::string(trim(line.substr(0, equals)))] = std::string(value);
  }
  return values;
}

std::map<std::string, std::string> parse_colon_pairs(std::string_view text) {
  std::map<std::string, std::string> values;
  for (std::string_view line : split_lines(text)) {
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    values.emplace(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return values;
}

std::vector<std::map<std::string, std::string>> parse_cpuinfo(std::string_view text) {
  std::vector<std::map<std::string, std::string>> blocks;
  std::map<std::string, std::string> current;
  for (std::string_view line : split_lines(text)) {
    if (trim(line).empty()) {
      if (!current.empty()) blocks.push_back(std::move(current));
      // The moved-from map is cleared so the next block starts empty; repeated blank lines add no
      // empty blocks.
      current.clear();
      continue;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    current.emplace(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  // The last block needs no blank line after it.
  if (!current.empty()) blocks.push_back(std::move(current));
  return blocks;
}

}  // namespace cmd_standin
