// The kernel's routes from <proc>/net/route and <proc>/net/ipv6_route.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmd_standin {

struct Route4 {
  std::string interface;
  std::string destination;  // dotted
  std::string gateway;      // dotted; "0.0.0.0" when on-link
  std::string netmask;
  unsigned flags = 0;
  int metric = 0;
};

struct Route6 {
  std::string interface;
  std::string destination;  // "fe80::/64"
  std::string gateway;      // "::" when on-link
  unsigned metric = 0;
  unsigned flags = 0;
};

struct RouteTable {
  std::vector<Route4> ipv4;
  std::vector<Route6> ipv6;
  std::string ipv4_error;  // reason the file could not be read, if so
  std::string ipv6_error;
};

RouteTable read_route_table(const std::string& proc_root);
std::vector<Route4> parse_route4(std::string_view text);
std::vector<Route6> parse_route6(std::string_view text);

constexpr unsigned kRouteGateway = 0x2;   // RTF_GATEWAY
constexpr unsigned kRouteReject = 0x200;  // RTF_REJECT

}  // namespace cmd_standin
