/*
 * Lists the entries of <sys>/class/net, reads each one's small attribute files into a
 * NetworkInterface, and sorts the result by index; adapter_kind and windows_mac then format single
 * entries for the reports. A file that cannot be read leaves its default value: index 0, MTU 0,
 * state "unknown", type 0 and no address.
 */
#include "network_interfaces.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text_file.h"

namespace cmd_standin {

std::vector<NetworkInterface> read_network_interfaces(const SystemRoots& roots) {
  std::vector<NetworkInterface> interfaces;
  std::string base = roots.sys + "/class/net";
  DIR* dir = ::opendir(base.c_str());
  // A folder that cannot be opened gives an empty list.
  if (dir == nullptr) return interfaces;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    // bonding_masters sits among the interfaces but is not one of them.
    if (name == "." || name == ".." || name == "bonding_masters") continue;
    std::string path = base + "/" + name;
    NetworkInterface item;
    item.name = name;
    item.index = std::atoi(read_first_line(path + "/ifindex").value_or("0").c_str());
    item.mac = read_first_line(path + "/address").value_or("");
    // An all-zero hardware address counts as no address.
    if (item.mac == "00:00:00:00:00:00") item.mac.clear();
    item.mtu = std::atoi(read_first_line(path + "/mtu").value_or("0").c_str());
    item.operstate = read_first_line(path + "/operstate").value_or("unknown");
    item.type = std::atoi(read_first_line(path + "/type").value_or("0").c_str());
    struct stat info {};
    item.wireless = ::stat((path + "/wireless").c_str(), &info) == 0 ||
                    ::stat((path + "/phy80211").c_str(), &info) == 0;
    char target[PATH_MAX];
    // readlink does not end its text with a NUL, so one byte is kept free and the NUL is added
    // after the call; an interface with no device link keeps an empty driver.
    ssize_t length = ::readlink((path + "/device/driver").c_str(), target, sizeof target - 1);
    if (length > 0) {
      target[length] = '\0';
      std::string driver = target;
      // The driver name is the last component of the link target.
      item.driver = driver.substr(driver.rfind('/') + 1);
    }
    interfaces.push_back(std::move(item));
  }
  ::closedir(dir);
  std::sort(interfaces.begin(), interfaces.end(),
            [](const NetworkInterface& a, const NetworkInterface& b) { return a.index < b.index; });
  return interfaces;
}

std::string adapter_kind(const NetworkInterface& interface) {
  if (interface.type == 772) return "Loopback adapter";
  // Wireless is checked before type 1 because a wireless interface also reports the Ethernet type.
  if (interface.wireless) return "Wireless LAN adapter";
  if (interface.type == 1) return "Ethernet adapter";
  if (interface.type == 65534 || interface.type == 776 || interface.type == 768 ||
      interface.type == 769)
    return "Tunnel adapter";
  return "Unknown adapter";
}

std::string windows_mac(const std::string& mac) {
  std::string out = to_upper_ascii(mac);
  std::replace(out.begin(), out.end(), ':', '-');
  return out;
}

}  // namespace cmd_standin
