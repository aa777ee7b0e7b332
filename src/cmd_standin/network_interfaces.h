// The network interfaces as <sys>/class/net describes them: index, hardware
// address, MTU, state, kind and driver. Shared by ipconfig, netstat -r and
// systeminfo.
#pragma once

#include <string>
#include <vector>

#include "system_roots.h"

namespace cmd_standin {

struct NetworkInterface {
  std::string name;
  int index = 0;
  std::string mac;        // "00:15:5d:01:02:03"; empty when it has none
  int mtu = 0;
  std::string operstate;  // "up", "down", "unknown"
  int type = 0;           // ARPHRD_*: 1 ethernet, 772 loopback
  bool wireless = false;
  std::string driver;     // empty for a virtual interface
};

// In index order.
std::vector<NetworkInterface> read_network_interfaces(const SystemRoots& roots);

// "Ethernet adapter", "Wireless LAN adapter", "Loopback adapter" ...
std::string adapter_kind(const NetworkInterface& interface);
// "00-15-5D-01-02-03" as ipconfig writes it.
std::string windows_mac(const std::string& mac);

}  // namespace cmd_standin
