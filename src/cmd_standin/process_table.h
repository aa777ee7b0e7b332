// The processes in <proc>: what tasklist shows and what netstat needs to
// name a socket's owner. A process that ends while it is read is left out;
// what another user's process hides is marked, never guessed.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace cmd_standin {

struct ProcessInfo {
  int pid = 0;
  std::string comm;        // kernel's short name (15 bytes)
  std::string image_name;  // argv[0]'s base name when comm is a cut of it
  char state = '?';
  bool exited = false;         // a zombie (or dead): waits for its parent to reap it
  bool kernel_thread = false;  // PF_KTHREAD in the stat flags
  int ppid = 0;
  int session_id = 0;
  unsigned tty_nr = 0;
  std::uint64_t cpu_ticks = 0;  // user + system
  std::uint64_t rss_kb = 0;
  unsigned uid = 0;
  bool uid_known = false;
  std::string command_line;  // arguments joined with blanks
  bool command_line_hidden = false;
};

struct ProcessReadOptions {
  bool command_line = true;
};

// Every process under `proc_root`, in PID order.
std::vector<ProcessInfo> read_processes(const std::string& proc_root,
                                        ProcessReadOptions options = {});

// One process; false when it is gone or unreadable.
bool read_process(int proc_fd, int pid, ProcessInfo& info, ProcessReadOptions options);

// Parses the text of /proc/PID/stat and /proc/PID/status into `info`.
bool parse_stat(std::string_view stat, ProcessInfo& info);
void parse_status(std::string_view status, ProcessInfo& info);

// "pts/3", "tty1", "ttyS0" or "" for no terminal.
std::string tty_name(unsigned tty_nr);

// Windows-style state words: "Running", "Sleeping" ...
std::string state_word(char state);

// The socket inodes each process holds open (through <proc>/PID/fd).
struct SocketOwners {
  std::unordered_map<std::uint64_t, int> pid_by_inode;
  std::size_t processes_unreadable = 0;  // fd folders of other users
};
SocketOwners read_socket_owners(const std::string& proc_root);

}  // namespace cmd_standin
