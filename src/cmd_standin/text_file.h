// Small, bounded reads of the text files that /proc, /sys and /etc hold,
// with the reason a file could not be read kept for the report.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cmd_standin {

struct TextFile {
  bool ok = false;
  std::string text;
  int error = 0;  // errno of the failed open or read; 0 when ok
};

// Reads at most `max_bytes` of the file at `path`. Files in /proc report a
// size of 0, so the read goes until end of file or the bound.
TextFile read_text_file(const std::string& path, std::size_t max_bytes = 1 << 20);

// Same, relative to an open directory (used for /proc/PID entries so that a
// process that ends mid-read fails cleanly instead of being mixed up).
TextFile read_text_file_at(int dir_fd, const char* name, std::size_t max_bytes = 1 << 20);

// The first line of the file, trimmed; nothing when it cannot be read.
std::optional<std::string> read_first_line(const std::string& path);

// Why a read failed, in the words the reports use.
std::string reason_for_error(int error);

std::vector<std::string_view> split_lines(std::string_view text);
// The lines of a /proc table below its heading line.
std::vector<std::string_view> table_rows(std::string_view text);
std::vector<std::string_view> split_blanks(std::string_view text);
std::string_view trim(std::string_view text);
bool starts_with_ci(std::string_view text, std::string_view prefix);
bool equals_ci(std::string_view a, std::string_view b);
std::string to_lower_ascii(std::string_view text);
std::string to_upper_ascii(std::string_view text);

}  // namespace cmd_standin
