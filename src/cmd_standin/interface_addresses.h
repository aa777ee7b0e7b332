// The addresses of the network interfaces, as getifaddrs gives them. The
// tools take them through CommandContext so tests can hand in known ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cmd_standin {

struct InterfaceAddress {
  std::string interface;
  int family = 0;          // AF_INET or AF_INET6
  std::string address;     // text form
  std::string netmask;     // text form ("255.255.255.0"; IPv6: "ffff:ffff::")
  int prefix_length = 0;   // bits set in the mask
  unsigned scope_id = 0;   // IPv6 link-local scope
  bool operator==(const InterfaceAddress&) const = default;
};

using InterfaceSource = std::function<std::vector<InterfaceAddress>()>;

// This machine's addresses through getifaddrs.
std::vector<InterfaceAddress> system_interface_addresses();

}  // namespace cmd_standin
