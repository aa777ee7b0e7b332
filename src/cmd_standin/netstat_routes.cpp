// netstat -r: the interface list and the IPv4 and IPv6 route tables in
// route print's layout, from <sys>/class/net, <proc>/net/route and
// <proc>/net/ipv6_route. The Interface column of IPv4 routes holds the
// interface's address, as Windows shows it.
#include <cstdio>

#include "netstat_sections.h"
#include "network_interfaces.h"
#include "route_table.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

// The rule of 75 equals signs that separates the sections.
const std::string kRule(75, '=');

// Only AF_INET addresses count; when the interface has none, its name is returned, so the column
// falls back to a name.
std::string first_ipv4(const std::vector<InterfaceAddress>& addresses, const std::string& interface) {
  for (const InterfaceAddress& address : addresses)
    if (address.interface == interface && address.family == 2 /* AF_INET */) return address.address;
  return interface;
}

}  // namespace

void write_route_table(CommandContext& context, ReportWriter& report) {
  std::vector<NetworkInterface> interfaces = read_network_interfaces(context.roots);
  // context.interfaces may be unset; then no addresses are known and every route shows its
  // interface name.
  std::vector<InterfaceAddress> addresses = context.interfaces ? context.interfaces()
                                                               : std::vector<InterfaceAddress>{};
  RouteTable routes = read_route_table(context.roots.proc);

  report.line(kRule);
  report.line("Interface List");
  if (interfaces.empty())
    report.line("  " + not_available("no interfaces in " + context.roots.sys + "/class/net"));
  for (const NetworkInterface& interface : interfaces) {
    std::string mac = interface.mac.empty() ? std::string() : windows_mac(interface.mac);
    // "00:15:5d:01:02:03" becomes "00-15-5D-01-02-03" through windows_mac and then "00 15 5D 01 02
    // 03" here.
    for (char& c : mac)
      if (c == '-') c = ' ';
    std::string lead = pad_left(std::to_string(interface.index), 3) + "..." + (mac.empty() ? mac : mac + " ");
    while (display_width(lead) < 31) lead.push_back('.');
    report.line(lead + printable(interface.name) + " (" + adapter_kind(interface) + ")");
  }
  report.line(kRule);
  report.line();
  report.line("IPv4 Route Table");
  report.line(kRule);
  report.line("Active Routes:");
  report.line("Network Destination        Netmask          Gateway       Interface  Metric");
  if (!routes.ipv4_error.empty()) report.line("  " + not_available(routes.ipv4_error));
  for (const Route4& route : routes.ipv4) {
    // The gateway address is shown only when the route has the gateway flag; any other route
    // reaches its network directly and reads On-link.
    std::string gateway = (route.flags & kRouteGateway) != 0 ? route.gateway : "On-link";
    report.line(pad_left(route.destination, 17) + pad_left(route.netmask, 17) + pad_left(gateway, 17) +
                pad_left(printable(first_ipv4(addresses, route.interface)), 16) +
                pad_left(std::to_string(route.metric), 7));
  }
  report.line(kRule);
  report.line("Persistent Routes:");
  report.line("  None (Linux keeps routes in its network configuration, not in a persistent table)");
  report.line();
  report.line("IPv6 Route Table");
  report.line(kRule);
  report.line("Active Routes:");
  report.line(" If Metric Network Destination      Gateway");
  if (!routes.ipv6_error.empty()) report.line("  " + not_available(routes.ipv6_error));
  for (const Route6& route : routes.ipv6) {
    // Reject routes are left out of the IPv6 table.
    if ((route.flags & kRouteReject) != 0) continue;
    int index = 0;
    for (const NetworkInterface& interface : interfaces)
      if (interface.name == route.interface) index = interface.index;
    // A gateway of "::" means there is no next hop, so it is written as On-link.
    std::string gateway = route.gateway == "::" ? "On-link" : route.gateway;
    report.line(pad_left(index != 0 ? std::to_string(index) : printable(route.interface), 3) +
                pad_left(std::to_string(route.metric), 7) + " " + pad_right(route.destination, 25) + " " +
                gateway);
  }
  report.line(kRule);
  report.line("Persistent Routes:");
  report.line("  None");
}

}  // namespace cmd_standin
