// The sockets of <proc>/net/tcp, tcp6, udp and udp6: plain reads of the
// kernel's tables, never netlink sock_diag (which may load modules).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cmd_standin {

enum class Protocol { Tcp, Udp };

struct SocketEntry {
  Protocol protocol = Protocol::Tcp;
  bool ipv6 = false;
  std::array<std::uint8_t, 16> local_address{};   // network order; IPv4 in the first 4
  std::uint16_t local_port = 0;
  std::array<std::uint8_t, 16> remote_address{};
  std::uint16_t remote_port = 0;
  int state = 0;  // kernel's TCP state number
  unsigned uid = 0;
  std::uint64_t inode = 0;
};

struct SocketTable {
  std::vector<SocketEntry> entries;
  std::vector<std::string> unreadable;  // "tcp6: not available on this kernel"
};

SocketTable read_socket_table(const std::string& proc_root);
// Parses one file's text ("tcp", "udp6" ...).
void parse_socket_file(std::string_view text, Protocol protocol, bool ipv6,
                       std::vector<SocketEntry>& out);

// "127.0.0.1:22" or "[::1]:22".
std::string endpoint_text(const std::array<std::uint8_t, 16>& address, std::uint16_t port, bool ipv6);
std::string address_text(const std::array<std::uint8_t, 16>& address, bool ipv6);
// Windows' state words: "LISTENING", "ESTABLISHED" ...
std::string tcp_state_word(int state);
constexpr int kTcpListen = 10;

}  // namespace cmd_standin
