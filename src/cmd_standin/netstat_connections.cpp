// netstat's connection list: TCP then UDP, IPv4 then IPv6, in order of the
// local address, from the kernel's socket tables. -b and -o name the owner
// through the socket's inode in <proc>/PID/fd; another user's process
// cannot be seen into without root, and the line says so.
#include <algorithm>
#include <unistd.h>

#include "netstat_sections.h"
#include "process_table.h"
#include "socket_table.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

bool local_before(const SocketEntry& a, const SocketEntry& b) {
  if (a.protocol != b.protocol) return a.protocol == Protocol::Tcp;
  if (a.ipv6 != b.ipv6) return !a.ipv6;
  if (a.local_address != b.local_address) return a.local_address < b.local_address;
  if (a.local_port != b.local_port) return a.local_port < b.local_port;
  if (a.remote_address != b.remote_address) return a.remote_address < b.remote_address;
  return a.remote_port < b.remote_port;
}

std::string owner_reason(const SocketOwners& owners) {
  if (::geteuid() == 0) return "no process holds it (closed, or in another namespace)";
  return owners.processes_unreadable > 0 ? "needs root: another user's process" : "no process holds it";
}

}  // namespace

void write_connections(CommandContext& context, ReportWriter& report, ConnectionOptions options) {
  SocketTable table = read_socket_table(context.roots.proc);
  std::sort(table.entries.begin(), table.entries.end(), local_before);
  SocketOwners owners;
  if (options.owner_image || options.owner_pid) owners = read_socket_owners(context.roots.proc);

  report.line();
  report.line("Active Connections");
  report.line();
  std::string header = "  Proto  Local Address          Foreign Address        State";
  if (options.owner_pid) header += "           PID";
  report.line(header);
  for (const SocketEntry& socket : table.entries) {
    bool tcp = socket.protocol == Protocol::Tcp;
    if (!options.all && (!tcp || socket.state == kTcpListen)) continue;
    std::string line = "  " + pad_right(tcp ? "TCP" : "UDP", 7);
    line += pad_right(endpoint_text(socket.local_address, socket.local_port, socket.ipv6), 22) + " ";
    std::string remote = tcp ? endpoint_text(socket.remote_address, socket.remote_port, socket.ipv6) : "*:*";
    std::string state = tcp ? tcp_state_word(socket.state) : "";
    line += pad_right(remote, 22) + " ";
    auto owner = owners.pid_by_inode.find(socket.inode);
    bool owned = owner != owners.pid_by_inode.end();
    if (options.owner_pid) {
      line += pad_right(state, 16);
      // A socket with inode 0 (TIME_WAIT) belongs to the kernel: PID 0, as
      // Windows shows for such connections.
      if (socket.inode == 0)
        line += "0";
      else if (owned)
        line += std::to_string(owner->second);
      else
        line += not_available(owner_reason(owners));
    } else {
      line += state;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    report.line(line);
    if (options.owner_image) {
      if (socket.inode == 0) {
        report.line(" [System] (kernel: the connection has no process any more)");
      } else if (owned) {
        auto comm = read_first_line(context.roots.proc + "/" + std::to_string(owner->second) + "/comm");
        if (comm)
          report.line(" [" + printable(*comm) + "]");
        else
          report.line(" Can not obtain ownership information (the process has ended)");
      } else {
        report.line(" Can not obtain ownership information (" + owner_reason(owners) + ")");
      }
    }
  }
  for (const std::string& missing : table.unreadable) report.line("  (" + missing + ")");
}

}  // namespace cmd_standin
