/*
 * Reads the TCP and UDP socket tables for IPv4 and IPv6 from a proc tree into SocketEntry records.
 * read_socket_table reads four files in the fixed order tcp, tcp6, udp, udp6, appends all their
 * rows to one vector, and records an unreadable file by name and reason instead of stopping.
 * parse_socket_file splits each row, decodes both endpoints with parse_endpoint, and takes the
 * state, uid and inode. address_text, endpoint_text and tcp_state_word turn the stored values into
 * display text.
 */
#include "socket_table.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>

#include "text_file.h"

namespace cmd_standin {

namespace {

unsigned hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  // A character that is not a hex digit counts as 0 rather than failing.
  return 0;
}

std::uint32_t hex32(std::string_view text) {
  std::uint32_t value = 0;
  // Each digit shifts in four bits: "0050" gives 80.
  for (char c : text) value = value * 16 + hex_value(c);
  return value;
}

// The kernel prints each 32-bit word of the address in host byte order.
bool parse_endpoint(std::string_view text, bool ipv6, std::array<std::uint8_t, 16>& address,
                    std::uint16_t& port) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view hex = text.substr(0, colon);
  std::size_t words = ipv6 ? 4 : 1;
  // An IPv4 address must be exactly 8 hex digits and an IPv6 address 32; otherwise the row is
  // dropped.
  if (hex.size() != words * 8) return false;
  address.fill(0);
  for (std::size_t w = 0; w < words; ++w) {
    std::uint32_t word = hex32(hex.substr(w * 8, 8));
    // Storing each word in host order undoes the kernel's printing, so the bytes land in network
    // order: "0100007F" on a little-endian host gives 127.0.0.1.
    std::memcpy(address.data() + w * 4, &word, 4);
  }
  port = static_cast<std::uint16_t>(hex32(text.substr(colon + 1)));
  return true;
}

}  // namespace

void parse_socket_file(std::string_view text, Protocol protocol, bool ipv6,
                       std::vector<SocketEntry>& out) {
  for (std::string_view line : table_rows(text)) {
    auto fields = split_blanks(line);
    // Fields used: 1 local, 2 remote, 3 state, 7 uid, 9 inode; rows with fewer than 10 fields are
    // skipped.
    if (fields.size() < 10) continue;
    SocketEntry entry;
    entry.protocol = protocol;
    entry.ipv6 = ipv6;
    if (!parse_endpoint(fields[1], ipv6, entry.local_address, entry.local_port)) continue;
    if (!parse_endpoint(fields[2], ipv6, entry.remote_address, entry.remote_port)) continue;
    // The state is hex, so "0A" gives 10, shown as LISTENING.
    entry.state = static_cast<int>(hex32(fields[3]));
    // The uid and inode are decimal, unlike the address and state fields.
    entry.uid = static_cast<unsigned>(std::strtoul(std::string(fields[7]).c_str(), nullptr, 10));
    entry.inode = std::strtoull(std::string(fields[9]).c_str(), nullptr, 10);
    out.push_back(entry);
  }
}

SocketTable read_socket_table(const std::string& proc_root) {
  SocketTable table;
  struct Source {
    const char* name;
    Protocol protocol;
    bool ipv6;
  };
  for (Source source : {Source{"tcp", Protocol::Tcp, false}, Source{"tcp6", Protocol::Tcp, true},
                        Source{"udp", Protocol::Udp, false}, Source{"udp6", Protocol::Udp, true}}) {
    // Reads at most 64 MiB (64 << 20 bytes) of each file.
    TextFile file = read_text_file(proc_root + "/net/" + source.name, 64 << 20);
    if (!file.ok) {
      table.unreadable.push_back(std::string(source.name) + ": " + reason_for_error(file.error));
      continue;
    }
    parse_socket_file(file.text, source.protocol, source.ipv6, table.entries);
  }
  return table;
}

std::string address_text(const std::array<std::uint8_t, 16>& address, bool ipv6) {
  char text[INET6_ADDRSTRLEN] = {};
  ::inet_ntop(ipv6 ? AF_INET6 : AF_INET, address.data(), text, sizeof text);
  return text;
}

std::string endpoint_text(const std::array<std::uint8_t, 16>& address, std::uint16_t port, bool ipv6) {
  std::string host = address_text(address, ipv6);
  // An IPv6 host is bracketed so its colons stay apart from the port: "[::1]:443".
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Numbers follow the kernel's TCP state list from 1 to 12; any other value gives "UNKNOWN".
std::string tcp_state_word(int state) {
  switch (state) {
    case 1:
      return "ESTABLISHED";
    case 2:
      return "SYN_SENT";
    case 3:
      return "SYN_RECEIVED";
    case 4:
      return "FIN_WAIT_1";
    case 5:
      return "FIN_WAIT_2";
    case 6:
      return "TIME_WAIT";
    case 7:
      return "CLOSED";
    case 8:
      return "CLOSE_WAIT";
    case 9:
      return "LAST_ACK";
    case 10:
      return "LISTENING";
    case 11:
      return "CLOSING";
    case 12:
      return "NEW_SYN_RECV";
    default:
      return "UNKNOWN";
  }
}

}  // namespace cmd_standin
