// tasklist, tasklist /v and tasklist /m: the processes of <proc> in
// tasklist's columns. /v adds state, user, CPU time and (where Windows has
// the window title) the command line; /m lists each process's loaded shared
// objects from <proc>/PID/maps, which for another user's process needs
// root and says so.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "commands.h"
#include "process_table.h"
#include "report_writer.h"
#include "text_file.h"
#include "user_names.h"

namespace cmd_standin {

namespace {

// Turns clock ticks into tasklist's H:MM:SS, with the hours unpadded and free to pass 99. For
// example, at 100 ticks per second, 366000 ticks are 3660 s and show as "1:01:00".
std::string cpu_time(std::uint64_t ticks) {
  long per_second = ::sysconf(_SC_CLK_TCK);
  // sysconf gives -1 when it cannot tell the tick rate, so 100 per second is taken then and the
  // division below never divides by zero.
  if (per_second <= 0) per_second = 100;
  std::uint64_t seconds = ticks / static_cast<std::uint64_t>(per_second);
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

// Resident memory in KB, with the " K" suffix of tasklist's Mem Usage column.
std::string memory(const ProcessInfo& process) {
  return with_thousands(process.rss_kb) + " K";
}

// A process whose terminal number names no terminal is put in tasklist's "Services" session;
// others show their terminal.
std::string session_name(const ProcessInfo& process) {
  std::string tty = tty_name(process.tty_nr);
  return tty.empty() ? std::string("Services") : tty;
}

// The checks run in this order, so a hidden command line always reads "needs root". Only an empty
// command line is explained as an exited process, a kernel thread or plain absence.
std::string command_line_cell(const ProcessInfo& process) {
  if (process.command_line_hidden) return not_available("needs root");
  if (!process.command_line.empty()) return printable(process.command_line);
  if (process.exited) return "N/A (the process has exited: no command line)";
  if (process.kernel_thread) return "N/A (kernel thread: no command line)";
  return "N/A (no command line)";
}

// Base names of the shared objects mapped into a process, in map order.
// Sets `error` when the maps cannot be read.
std::vector<std::string> loaded_modules(const std::string& proc_root, int pid, int& error) {
  std::vector<std::string> modules;
  TextFile maps = read_text_file(proc_root + "/" + std::to_string(pid) + "/maps", 8 << 20);
  error = maps.ok ? 0 : maps.error;
  // The loop runs on whatever text came back, so a failed read gives an empty list together with
  // the error.
  for (std::string_view line : split_lines(maps.text)) {
    // In a maps line the path is everything from the first '/', after the address, permission,
    // offset, device and inode fields. Anonymous mappings have no '/' and are skipped.
    auto slash = line.find('/');
    if (slash == std::string_view::npos) continue;
    std::string_view path = line.substr(slash);
    // A file unlinked after it was mapped is still listed, with the kernel's " (deleted)" suffix
    // removed so it shows by its plain base name.
    if (path.size() > 10 && path.substr(path.size() - 10) == " (deleted)") path.remove_suffix(10);
    std::string_view base = path.substr(path.rfind('/') + 1);
    // Only base names containing ".so" anywhere count, so versioned names such as "libc.so.6" are
    // kept and other mapped files are left out.
    if (base.find(".so") == std::string_view::npos) continue;
    std::string name(base);
    // A library mapped in several segments recurs in the maps. Only its first appearance is kept,
    // which keeps map order.
    if (std::find(modules.begin(), modules.end(), name) == modules.end()) modules.push_back(name);
  }
  return modules;
}

void write_modules(ReportWriter& report, const CommandContext& context,
                   const std::vector<ProcessInfo>& processes) {
  const std::vector<ReportWriter::Column> columns = {
      {"Image Name", 25, false}, {"PID", 8, true}, {"Modules", 44, false}};
  report.line();
  report.table_header(columns);
  // 35 spaces is the width of the Image Name and PID cells plus their separators (25 + 1 + 8 + 1),
  // so continuation lines start under the Modules column.
  const std::string indent(35, ' ');
  for (const ProcessInfo& process : processes) {
    int error = 0;
    std::vector<std::string> modules = loaded_modules(context.roots.proc, process.pid, error);
    std::string head = fit_right(printable(process.image_name), 25) + " " +
                       pad_left(std::to_string(process.pid), 8) + " ";
    // ENOENT or ESRCH means the process went away between the process table being read and its
    // maps being opened.
    if (error != 0) {
      report.line(head + not_available(error == ENOENT || error == ESRCH ? "the process has ended"
                                                                          : reason_for_error(error)));
      continue;
    }
    if (modules.empty()) {
      report.line(head + "N/A");
      continue;
    }
    // Wrapped at 44 columns after a comma, as tasklist wraps.
    std::string line = head;
    // used counts the display width of the modules on the current line only. A line breaks before
    // an item that would pass 44 columns, but never while it is empty. For example, at used 40 a
    // 6-wide item (46) starts a new line, while a single name wider than 44 still goes out alone.
    std::size_t used = 0;
    for (std::size_t i = 0; i < modules.size(); ++i) {
      std::string item = printable(modules[i]) + (i + 1 < modules.size() ? ", " : "");
      if (used > 0 && used + display_width(item) > 44) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Every item but the last ends in ", ", so the trim leaves a broken line ending in its
        // comma.
        report.line(line);
        line = indent;
        used = 0;
      }
      line += item;
      used += display_width(item);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    report.line(line);
  }
}

}  // namespace

int tool_tasklist(CommandContext& context, const CommandArgs& args) {
  bool verbose = false, modules = false;
  // Options match without regard to case. Anything besides /v and /m ends the command through
  // invalid_argument before any process is read.
  for (const std::string& arg : args) {
    if (equals_ci(arg, "/v"))
      verbose = true;
    else if (equals_ci(arg, "/m"))
      modules = true;
    else
      return invalid_argument(context, "tasklist", arg);
  }
  if (verbose && modules) {
    context.err.write("ERROR: Invalid syntax. /M option cannot be used with /V.\n"
                      "Type \"TASKLIST /?\" for usage.\n");
    return 1;
  }
  ProcessReadOptions options;
  // Command lines are read for the plain and /v lists and skipped for /m, which never shows them.
  options.command_line = verbose || !modules;
  std::vector<ProcessInfo> processes = read_processes(context.roots.proc, options);
  ReportWriter report(context.out);
  // An empty table gets tasklist's INFO line plus a note that the proc root could not be read, and
  // the command still exits 0.
  if (processes.empty()) {
    report.line("INFO: No tasks are running which match the specified criteria.");
    report.line("(" + context.roots.proc + " could not be read: " + not_available("no processes visible") + ")");
    return 0;
  }
  if (modules) {
    write_modules(report, context, processes);
    return 0;
  }
  // The user table is built only after /m has returned, since only the /v cells look names up.
  UserNames names(context.roots);
  std::vector<ReportWriter::Column> columns = {{"Image Name", 25, false},  {"PID", 8, true},
                                               {"Session Name", 16, false}, {"Session#", 11, true},
                                               {"Mem Usage", 12, true}};
  // The cells pushed below for /v must follow the same order as these four columns.
  if (verbose) {
    columns.push_back({"Status", 15, false});
    columns.push_back({"User Name", 20, false});
    columns.push_back({"CPU Time", 12, true});
    columns.push_back({"Command Line", 72, false});
  }
  report.line();
  report.table_header(columns);
  for (const ProcessInfo& process : processes) {
    std::vector<std::string> cells = {printable(process.image_name), std::to_string(process.pid),
                                      session_name(process), std::to_string(process.session_id),
                                      memory(process)};
    if (verbose) {
      cells.push_back(state_word(process.state));
      // Without a known uid the cell says root is needed. A uid that passwd does not name shows as
      // its number.
      cells.push_back(process.uid_known ? printable(names.user(process.uid))
                                        : not_available("needs root"));
      cells.push_back(cpu_time(process.cpu_ticks));
      cells.push_back(command_line_cell(process));
    }
    report.table_row(columns, cells);
  }
  return 0;
}

}  // namespace cmd_standin
