/*
 * Parses the kernel's IPv4 and IPv6 route tables from a proc tree into Route4 and Route6 rows.
 * read_route_table reads each file on its own, so a failure of one leaves the other's rows intact
 * and records a reason string instead. Addresses are hex texts converted with inet_ntop.
 */
#include "route_table.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text_file.h"

namespace cmd_standin {

namespace {

std::uint32_t hex32(std::string_view text) {
  // Copies the text so that strtoul sees a terminating NUL; text that is not hex gives 0.
  return static_cast<std::uint32_t>(std::strtoul(std::string(text).c_str(), nullptr, 16));
}

// /proc/net/route prints each address as a host-order word.
std::string dotted(std::string_view hex) {
  std::uint32_t word = hex32(hex);
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &word, text, sizeof text);
  return text;
}

// /proc/net/ipv6_route prints addresses in network order.
std::string ipv6_text(std::string_view hex) {
  unsigned char bytes[16] = {};
  // Each pair of hex digits is one byte and a short text leaves the rest zero, so "fe80" followed
  // by 28 zeros gives "fe80::".
  for (std::size_t i = 0; i < 16 && i * 2 + 1 < hex.size(); ++i)
    bytes[i] = static_cast<unsigned char>(std::strtoul(std::string(hex.substr(i * 2, 2)).c_str(), nullptr, 16));
  char text[INET6_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET6, bytes, text, sizeof text);
  return text;
}

}  // namespace

std::vector<Route4> parse_route4(std::string_view text) {
  std::vector<Route4> routes;
  for (std::string_view line : table_rows(text)) {
    auto fields = split_blanks(line);
    // Needed fields: interface, destination, gateway, flags, two counters, metric, mask; shorter
    // lines are skipped.
    if (fields.size() < 8) continue;
    Route4 route;
    route.interface = std::string(fields[0]);
    route.destination = dotted(fields[1]);
    route.gateway = dotted(fields[2]);
    route.flags = hex32(fields[3]);
    // The metric is printed in decimal, unlike the hex fields around it.
    route.metric = std::atoi(std::string(fields[6]).c_str());
    route.netmask = dotted(fields[7]);
    routes.push_back(route);
  }
  return routes;
}

std::vector<Route6> parse_route6(std::string_view text) {
  std::vector<Route6> routes;
  // The IPv6 file has no header line, so every line is parsed.
  for (std::string_view line : split_lines(text)) {
    auto fields = split_blanks(line);
    if (fields.size() < 10) continue;
    Route6 route;
    // The prefix length is hex: "40" gives "/64".
    route.destination = ipv6_text(fields[0]) + "/" + std::to_string(hex32(fields[1]));
    // fields[4] is the next hop, fields[5] the hex metric and fields[8] the flags; fields[2] and
    // fields[3], the source, are not used.
    route.gateway = ipv6_text(fields[4]);
    route.metric = hex32(fields[5]);
    route.flags = hex32(fields[8]);
    route.interface = std::string(fields[9]);
    routes.push_back(route);
  }
  return routes;
}

RouteTable read_route_table(const std::string& proc_root) {
  RouteTable table;
  // Reads at most 16 MiB (16 << 20 bytes) of each file.
  TextFile v4 = read_text_file(proc_root + "/net/route", 16 << 20);
  if (v4.ok)
    table.ipv4 = parse_route4(v4.text);
  else
    table.ipv4_error = reason_for_error(v4.error);
  TextFile v6 = read_text_file(proc_root + "/net/ipv6_route", 16 << 20);
  if (v6.ok)
    table.ipv6 = parse_route6(v6.text);
  else
    table.ipv6_error = v6.error == ENOENT ? "IPv6 not available on this kernel" : reason_for_error(v6.error);
  return table;
}

}  // namespace cmd_standin
