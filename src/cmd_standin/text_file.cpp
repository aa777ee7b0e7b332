/*
 * Reads text files into a TextFile, by path or relative to an open directory, with a bound on how
 * much is read, and adds the small string helpers that the parsers use on that text. Both open
 * functions hand their descriptor to one read loop, which owns it and closes it. A TextFile
 * therefore carries either the text or the errno that stopped the open or the read. The splitting
 * helpers return views into the caller's string, which must outlive them.
 */
#include "text_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cmd_standin {

namespace {

TextFile read_from_fd(int fd, std::size_t max_bytes) {
  TextFile result;
  char buffer[16384];
  // Reads in chunks of at most 16 KiB, each cut to what the bound still allows. With max_bytes
  // 20000 the reads ask for 16384 and then 3616 bytes. Reaching the bound ends the loop with ok
  // set, and the rest of the file is left unread.
  while (result.text.size() < max_bytes) {
    std::size_t want = std::min(sizeof buffer, max_bytes - result.text.size());
    ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      // An interrupted read is retried. Any other error drops the partial text, so a half-read
      // file is never reported as ok.
      if (errno == EINTR) continue;
      result.error = errno;
      result.text.clear();
      ::close(fd);
      return result;
    }
    if (got == 0) break;
    result.text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  result.ok = true;
  return result;
}

}  // namespace

TextFile read_text_file(const std::string& path, std::size_t max_bytes) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. O_NOCTTY keeps a terminal
  // device from becoming the controlling terminal.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    TextFile result;
    result.error = errno;
    return result;
  }
  return read_from_fd(fd, max_bytes);
}

TextFile read_text_file_at(int dir_fd, const char* name, std::size_t max_bytes) {
  int fd = ::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    TextFile result;
    result.error = errno;
    return result;
  }
  return read_from_fd(fd, max_bytes);
}

std::optional<std::string> read_first_line(const std::string& path) {
  TextFile file = read_text_file(path, 65536);
  if (!file.ok) return std::nullopt;
  std::string_view text = file.text;
  // With no newline, npos makes substr take the whole text. An empty file gives an empty string,
  // not nullopt.
  auto end = text.find('\n');
  return std::string(trim(text.substr(0, end)));
}

std::string reason_for_error(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      // As root a refusal comes from the kernel's own rules (ptrace access,
      // hidepid, a foreign user namespace), which root cannot lift here.
      return ::geteuid() == 0 ? "denied by the kernel even to root" : "needs root";
    case ENOENT:
    case ENOTDIR:
      return "not available on this kernel";
    case ESRCH:
      return "the process ended while it was read";
    case ETIMEDOUT:
      return "timed out";
    default:
      return std::strerror(error);
  }
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // A last line without a newline is kept, but a trailing newline adds no empty line. "a\n\nb\n"
  // gives "a", "" and "b".
  while (!text.empty()) {
    auto end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> table_rows(std::string_view text) {
  std::vector<std::string_view> lines = split_lines(text);
  // The first line is the heading. An empty text stays empty.
  if (!lines.empty()) lines.erase(lines.begin());
  return lines;
}

std::vector<std::string_view> split_blanks(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  // Only spaces and tabs separate words, and a run of them makes no empty word. " a\t b " gives
  // "a" and "b".
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string_view trim(std::string_view text) {
  // Strips carriage returns and newlines as well as blanks, so CRLF line ends are removed too.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                           text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                           text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Case mapping for ASCII only, independent of the C locale.
static char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool starts_with_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[i]) != lower(prefix[i])) return false;
  return true;
}

bool equals_ci(std::string_view a, std::string_view b) {
  // Equal sizes turn the prefix test into a comparison of the whole strings.
  return a.size() == b.size() && starts_with_ci(a, b);
}

std::string to_lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

std::string to_upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

}  // namespace cmd_standin
