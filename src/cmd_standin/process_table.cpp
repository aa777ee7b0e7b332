/*
 * Reads process facts from a proc tree. read_processes collects the all-digit names of the root,
 * sorts them and calls read_process for each. read_process opens that PID's folder once, reads
 * stat, status and optionally cmdline through it, and fills a ProcessInfo through parse_stat and
 * parse_status. A process whose folder or stat cannot be read is dropped, while a missing status
 * only leaves its fields at their defaults. tty_name and state_word turn raw stat values into
 * display text. read_socket_owners walks each process's fd folder on its own and maps socket
 * inodes to PIDs.
 */
#include "process_table.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "dir_reader.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

// An empty name is rejected, so only names like "123" pass; entries such as "self" do not.
bool all_digits(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name)
    if (*name < '0' || *name > '9') return false;
  return true;
}

// Stops at the first non-digit, so "123 kB" gives 123 and text that starts with a letter gives 0.
std::uint64_t to_u64(std::string_view text) {
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// The minus sign is taken off before the digits are read and applied after, so "-1" gives -1.
long long to_i64(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  long long value = static_cast<long long>(to_u64(text));
  return negative ? -value : value;
}

// PF_KTHREAD of the kernel's sched.h, which no header of user space has.
constexpr std::uint64_t kKernelThreadFlag = 0x00200000;

// The text after the last slash, or the whole text when there is none: "/usr/bin/tool" gives
// "tool".
std::string base_name(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

bool parse_stat(std::string_view stat, ProcessInfo& info) {
  // "pid (comm) state ppid pgrp session tty_nr ..." where comm may hold
  // blanks and parentheses: it ends at the last ')'.
  auto open = stat.find('(');
  auto close = stat.rfind(')');
  // Without both parentheses in order, nothing after comm can be located, so the line is rejected.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  // The first '(' and the last ')' bound comm, so "12 (a) b) S 1 ..." gives comm "a) b".
  info.comm = std::string(stat.substr(open + 1, close - open - 1));
  auto fields = split_blanks(stat.substr(close + 1));
  // fields[0] = state (field 3), fields[k] = field k + 3
  if (fields.size() < 13) return false;
  // An empty first field leaves the state at '?', which state_word shows as "Unknown".
  info.state = fields[0].empty() ? '?' : fields[0][0];
  // A zombie has no command line either, but it is no kernel thread: the
  // state and the flags tell the two apart.
  info.exited = info.state == 'Z' || info.state == 'X' || info.state == 'x';
  // fields[1] is field 4 (ppid) and fields[3] is field 6 (session); fields[2], the process group,
  // is skipped.
  info.ppid = static_cast<int>(to_i64(fields[1]));
  info.session_id = static_cast<int>(to_i64(fields[3]));
  info.tty_nr = static_cast<unsigned>(to_i64(fields[4]));
  // fields[6] is field 9, the flag word; only the kernel-thread bit is tested.
  info.kernel_thread = (to_u64(fields[6]) & kKernelThreadFlag) != 0;
  // fields[11] and fields[12] are fields 14 and 15, user and system time in clock ticks; the check
  // for 13 fields guarantees both exist.
  info.cpu_ticks = to_u64(fields[11]) + to_u64(fields[12]);
  return true;
}

// uid_known stays false when the Uid line is missing or has fewer than two numbers, so a uid of 0
// is never taken for root by default. Without a VmRSS line, rss_kb stays 0.
void parse_status(std::string_view status, ProcessInfo& info) {
  for (std::string_view line : split_lines(status)) {
    if (line.substr(0, 4) == "Uid:") {
      auto words = split_blanks(line.substr(4));
      if (words.size() >= 2) {
        info.uid = static_cast<unsigned>(to_u64(words[1]));  // effective, as ps shows
        info.uid_known = true;
      }
    } else if (line.substr(0, 6) == "VmRSS:") {
      auto words = split_blanks(line.substr(6));
      if (!words.empty()) info.rss_kb = to_u64(words[0]);
    }
  }
}

// Reads the files relative to the opened PID folder rather than by full path, and closes that
// descriptor on every return after the open.
bool read_process(int proc_fd, int pid, ProcessInfo& info, ProcessReadOptions options) {
  std::string name = std::to_string(pid);
  int fd = ::openat(proc_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;  // ended since the listing
  // Resets info so that nothing from an earlier use of the same object survives a partial read.
  info = ProcessInfo{};
  info.pid = pid;
  // stat is required; status and cmdline below only add to what it gives.
  TextFile stat = read_text_file_at(fd, "stat", 4096);
  if (!stat.ok || !parse_stat(stat.text, info)) {
    ::close(fd);
    return false;
  }
  TextFile status = read_text_file_at(fd, "status", 16384);
  if (status.ok) parse_status(status.text, info);
  // image_name starts as comm and is replaced only by the cmdline check below.
  info.image_name = info.comm;
  if (options.command_line) {
    TextFile cmdline = read_text_file_at(fd, "cmdline", 64 * 1024);
    if (!cmdline.ok) {
      // Only a permission error marks the line as hidden; any other failure leaves it empty and
      // unmarked. An empty cmdline is also left empty and unmarked.
      info.command_line_hidden = cmdline.error == EACCES || cmdline.error == EPERM;
    } else if (!cmdline.text.empty()) {
      // Trailing NULs are removed first, so the joined line does not end in blanks.
      std::string_view text = cmdline.text;
      while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
      std::string argv0 = base_name(text.substr(0, text.find('\0')));
      // The kernel cuts comm to 15 bytes. When comm has that length and argv0's base name starts
      // with it, argv0 is used instead: comm "report-generato" with argv0 "/opt/report-generator"
      // gives "report-generator".
      if (info.comm.size() >= 15 && argv0.compare(0, info.comm.size(), info.comm) == 0)
        info.image_name = argv0;
      info.command_line.assign(text);
      // Arguments were NUL-separated, so "ls\0-l" becomes "ls -l".
      std::replace(info.command_line.begin(), info.command_line.end(), '\0', ' ');
    }
  }
  ::close(fd);
  return true;
}

// When the root cannot be opened, the result is an empty vector.
std::vector<ProcessInfo> read_processes(const std::string& proc_root, ProcessReadOptions options) {
  std::vector<ProcessInfo> processes;
  int proc_fd = ::open(proc_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc_fd < 0) return processes;
  std::vector<int> pids;
  for_each_entry(proc_fd, [&](const char* name, EntryKind) {
    if (all_digits(name)) pids.push_back(std::atoi(name));
  });
  // Directory order is not numeric; sorting gives the PID order that the header promises.
  std::sort(pids.begin(), pids.end());
  processes.reserve(pids.size());
  for (int pid : pids) {
    ProcessInfo info;
    // A PID that ended between the listing and this read is skipped.
    if (read_process(proc_fd, pid, info, options)) processes.push_back(std::move(info));
  }
  ::close(proc_fd);
  return processes;
}

// Decodes the kernel's device number: major in bits 8 to 19, minor in bits 0 to 7 plus bits 20 to
// 31. For example, 34817 (0x8801) gives major 136, minor 1, so "pts/1".
std::string tty_name(unsigned tty_nr) {
  if (tty_nr == 0) return {};
  unsigned major_number = (tty_nr >> 8) & 0xFFF;
  unsigned minor_number = (tty_nr & 0xFF) | ((tty_nr >> 12) & 0xFFF00);
  if (major_number >= 136 && major_number <= 143)
    return "pts/" + std::to_string((major_number - 136) * 256 + minor_number);
  if (major_number == 4 && minor_number < 64) return "tty" + std::to_string(minor_number);
  // Minors from 64 up on major 4 are serial lines: minor 65 gives "ttyS1".
  if (major_number == 4) return "ttyS" + std::to_string(minor_number - 64);
  if (major_number == 5 && minor_number == 1) return "console";
  // Any other device falls back to its numbers, as "tty(188,0)".
  return "tty(" + std::to_string(major_number) + "," + std::to_string(minor_number) + ")";
}

// Maps the single state letter of stat to a word; any other letter, including the '?' of an empty
// field, gives "Unknown".
std::string state_word(char state) {
  switch (state) {
    case 'R':
      return "Running";
    case 'S':
      return "Sleeping";
    case 'D':
      return "Disk Sleep";
    case 'T':
      return "Stopped";
    case 't':
      return "Tracing Stop";
    case 'Z':
      return "Zombie";
    case 'X':
    case 'x':
      return "Dead";
    case 'I':
      return "Idle";
    case 'P':
      return "Parked";
    default:
      return "Unknown";
  }
}

// Unlike read_processes, PIDs are not sorted here. When one inode is open in several processes,
// emplace keeps the first PID seen.
SocketOwners read_socket_owners(const std::string& proc_root) {
  SocketOwners owners;
  int proc_fd = ::open(proc_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc_fd < 0) return owners;
  std::vector<int> pids;
  for_each_entry(proc_fd, [&](const char* name, EntryKind) {
    if (all_digits(name)) pids.push_back(std::atoi(name));
  });
  for (int pid : pids) {
    std::string fd_dir = std::to_string(pid) + "/fd";
    int dir = ::openat(proc_fd, fd_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
      // Only permission errors are counted; a process that has ended since the listing is skipped
      // silently.
      if (errno == EACCES || errno == EPERM) ++owners.processes_unreadable;
      continue;
    }
    for_each_entry(dir, [&](const char* name, EntryKind) {
      char target[64];
      // One byte is held back for the terminating NUL. A longer target is cut short, but a
      // "socket:[N]" target fits in 63 bytes.
      ssize_t length = ::readlinkat(dir, name, target, sizeof target - 1);
      // Rejects a failed read (-1) and any target too short to hold "socket:[" plus a digit.
      if (length <= 8) return;
      target[length] = '\0';
      if (std::strncmp(target, "socket:[", 8) != 0) return;
      // to_u64 stops at the closing ']', so "socket:[12345]" gives 12345.
      std::uint64_t inode = to_u64(std::string_view(target + 8));
      owners.pid_by_inode.emplace(inode, pid);
    });
    ::close(dir);
  }
  ::close(proc_fd);
  return owners;
}

}  // namespace cmd_standin
