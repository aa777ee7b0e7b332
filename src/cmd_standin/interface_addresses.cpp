/*
 * Turns the getifaddrs list into plain values for IPv4 and IPv6 addresses only. The address and
 * mask are rendered as text, and the prefix length is derived from the mask's set bits.
 */
#include "interface_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace cmd_standin {

namespace {

int count_bits(const unsigned char* bytes, std::size_t size) {
  int bits = 0;
  for (std::size_t i = 0; i < size; ++i) bits += __builtin_popcount(bytes[i]);
  return bits;
}

}  // namespace

std::vector<InterfaceAddress> system_interface_addresses() {
  std::vector<InterfaceAddress> result;
  ifaddrs* list = nullptr;
  // When getifaddrs fails, the caller gets an empty list with no error.
  if (::getifaddrs(&list) != 0) return result;
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // Entries without an address are skipped, and so is every family but the two IP ones, such as
    // link-layer entries.
    if (entry->ifa_addr == nullptr) continue;
    int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    InterfaceAddress item;
    item.interface = entry->ifa_name;
    item.family = family;
    // One buffer serves both families, since INET6_ADDRSTRLEN also fits any IPv4 text.
    char text[INET6_ADDRSTRLEN] = {};
    if (family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
      ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      item.address = text;
      // Without a mask, netmask stays empty and prefix_length stays 0.
      if (entry->ifa_netmask != nullptr) {
        auto* mask = reinterpret_cast<sockaddr_in*>(entry->ifa_netmask);
        ::inet_ntop(AF_INET, &mask->sin_addr, text, sizeof text);
        item.netmask = text;
        item.prefix_length =
            count_bits(reinterpret_cast<const unsigned char*>(&mask->sin_addr), 4);
      }
    } else {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(entry->ifa_addr);
      ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
      item.address = text;
      item.scope_id = in6->sin6_scope_id;
      if (entry->ifa_netmask != nullptr) {
        auto* mask = reinterpret_cast<sockaddr_in6*>(entry->ifa_netmask);
        ::inet_ntop(AF_INET6, &mask->sin6_addr, text, sizeof text);
        item.netmask = text;
        item.prefix_length =
            count_bits(reinterpret_cast<const unsigned char*>(&mask->sin6_addr), 16);
      }
    }
    result.push_back(std::move(item));
  }
  ::freeifaddrs(list);
  return result;
}

}  // namespace cmd_standin
