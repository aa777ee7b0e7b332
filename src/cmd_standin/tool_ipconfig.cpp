// ipconfig and ipconfig /all: the host's name, DNS servers and search list
// (<etc>/resolv.conf), then every interface with its hardware address, MTU,
// IPv4 and IPv6 addresses and masks, default gateway and DNS servers, in
// ipconfig's dotted layout. Fields that only Windows has say so.
#include <cstdio>
#include <sys/stat.h>

#include "commands.h"
#include "host_facts.h"
#include "network_interfaces.h"
#include "report_writer.h"
#include "route_table.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

// What read_resolver gathers from resolv.conf. When the file cannot be read, error holds the path
// and reason and every other field stays empty; callers then show error in place of the search
// list and the DNS servers.
struct Resolver {
  std::vector<std::string> servers;
  std::vector<std::string> search;
  std::string domain;
  std::string error;
};

// Reads at most 1 MiB (1 << 20 bytes). Each nameserver line appends one server and a later domain
// line overwrites an earlier one. A search line replaces the whole list, so "search a b" followed
// by "search c" leaves only c.
Resolver read_resolver(const SystemRoots& roots) {
  Resolver resolver;
  TextFile file = read_text_file(roots.etc + "/resolv.conf", 1 << 20);
  if (!file.ok) {
    resolver.error = roots.etc + "/resolv.conf: " + reason_for_error(file.error);
    return resolver;
  }
  for (std::string_view line : split_lines(file.text)) {
    auto words = split_blanks(line);
    // The size check comes first so that words[0] surely has a first character. A keyword alone on
    // its line, such as a bare "nameserver", is skipped, and extra words after a nameserver or
    // domain value are ignored.
    if (words.size() < 2 || words[0][0] == '#' || words[0][0] == ';') continue;
    if (words[0] == "nameserver") resolver.servers.emplace_back(words[1]);
    if (words[0] == "domain") resolver.domain = std::string(words[1]);
    if (words[0] == "search") {
      resolver.search.clear();
      for (std::size_t i = 1; i < words.size(); ++i) resolver.search.emplace_back(words[i]);
    }
  }
  return resolver;
}

// Only the existence of one of three files under roots.run is checked: a systemd lease named by
// the interface index, a dhclient pid file or a dhcpcd pid file. The checks short-circuit on the
// first file found, and nothing inside any file is read.
bool dhcp_lease_known(const SystemRoots& roots, const NetworkInterface& interface) {
  struct stat info {};
  return ::stat((roots.run + "/systemd/netif/leases/" + std::to_string(interface.index)).c_str(), &info) == 0 ||
         ::stat((roots.run + "/dhclient." + interface.name + ".pid").c_str(), &info) == 0 ||
         ::stat((roots.run + "/dhcpcd/" + interface.name + ".pid").c_str(), &info) == 0;
}

// With no values, one labelled line carries when_empty. Otherwise the first value goes on the
// labelled line and each later one on a line of its own, unlabelled and indented 39 spaces. Three
// gateways, for example, give one dotted line and two indented lines.
void list_field(ReportWriter& report, std::string_view label, const std::vector<std::string>& values,
                const std::string& when_empty) {
  if (values.empty()) {
    report.dotted(label, when_empty);
    return;
  }
  report.dotted(label, values[0]);
  for (std::size_t i = 1; i < values.size(); ++i) report.line(std::string(39, ' ') + values[i]);
}

}  // namespace

// Every argument must be /all in any letter case, and /all may repeat. The first other argument
// returns invalid_argument's result before any output is written.
int tool_ipconfig(CommandContext& context, const CommandArgs& args) {
  bool all = false;
  for (const std::string& arg : args) {
    if (equals_ci(arg, "/all"))
      all = true;
    else
      return invalid_argument(context, "ipconfig", arg);
  }
  const SystemRoots& roots = context.roots;
  ReportWriter report(context.out);
  // All four sources are read before the first line is written.
  Resolver resolver = read_resolver(roots);
  std::vector<NetworkInterface> interfaces = read_network_interfaces(roots);
  // context.interfaces is optional; without it the address list is empty, so no address lines
  // appear for any interface.
  std::vector<InterfaceAddress> addresses = context.interfaces ? context.interfaces()
                                                               : std::vector<InterfaceAddress>{};
  RouteTable routes = read_route_table(roots.proc);

  report.line();
  report.line("Linux IP Configuration");
  report.line();
  if (all) {
    report.dotted("Host Name", host_name(roots).text());
    // The resolv.conf domain is preferred, then kernel_domain, and "(none set)" is shown when both
    // are empty.
    std::string domain = !resolver.domain.empty() ? resolver.domain : kernel_domain(roots);
    report.dotted("Primary Dns Suffix", domain.empty() ? std::string("(none set)") : domain);
    report.dotted("Node Type", "n/a (Linux has no NetBIOS node type)");
    auto forwarding = read_first_line(roots.proc + "/sys/net/ipv4/ip_forward");
    // A first line of exactly "1" gives Yes and any other line gives No. An unreadable file gives
    // the not-available text.
    report.dotted("IP Routing Enabled", forwarding ? (*forwarding == "1" ? "Yes" : "No")
                                                   : not_available("not available on this kernel"));
    report.dotted("WINS Proxy Enabled", "No (Linux has no WINS)");
    list_field(report, "DNS Suffix Search List", resolver.search,
               resolver.error.empty() ? "(none)" : not_available(resolver.error));
  }
  // The header fields are already written at this point, so only the note follows, and the command
  // still returns 0.
  if (interfaces.empty()) {
    report.line();
    report.line(not_available("no interfaces in " + roots.sys + "/class/net"));
    return 0;
  }
  for (const NetworkInterface& interface : interfaces) {
    report.line();
    report.line(adapter_kind(interface) + " " + printable(interface.name) + ":");
    report.line();
    // Only these three states count as down; any other state, "unknown" included, is treated as
    // up.
    bool down = interface.operstate == "down" || interface.operstate == "lowerlayerdown" ||
                interface.operstate == "notpresent";
    if (down) report.dotted("Media State", "Media disconnected");
    // The same resolv.conf domain is shown for every interface, and it is blank when there is no
    // domain line.
    report.dotted("Connection-specific DNS Suffix", resolver.domain);
    if (all) {
      report.dotted("Description", interface.driver.empty() ? std::string("virtual interface (no device driver)")
                                                            : "driver " + printable(interface.driver));
      report.dotted("Physical Address", interface.mac.empty() ? std::string("(none)") : windows_mac(interface.mac));
      report.dotted("MTU", std::to_string(interface.mtu));
      // Type 772 is the one the output calls loopback, and its DHCP state is not looked up.
      if (interface.type == 772)
        report.dotted("DHCP Enabled", "No (loopback)");
      else
        report.dotted("DHCP Enabled", dhcp_lease_known(roots, interface)
                                          ? "Yes"
                                          : "No or unknown (no DHCP client state found in " + roots.run + ")");
      report.dotted("Autoconfiguration Enabled", "n/a (Windows only)");
    }
    // A down interface stops after its adapter fields, so it shows no addresses, gateway or DNS
    // servers.
    if (down) continue;
    for (const InterfaceAddress& address : addresses) {
      if (address.interface != interface.name || address.family != 10 /* AF_INET6 */) continue;
      // A link-local address gets the interface index as its zone. For example, fe80::1 with
      // prefix 64 on index 2 becomes "fe80::1%2/64", with "(Preferred)" added under /all.
      bool link_local = address.address.rfind("fe80:", 0) == 0;
      std::string text = address.address + (link_local ? "%" + std::to_string(interface.index) : std::string()) +
                         "/" + std::to_string(address.prefix_length) + (all ? "(Preferred)" : "");
      report.dotted(link_local ? "Link-local IPv6 Address" : "IPv6 Address", text);
    }
    for (const InterfaceAddress& address : addresses) {
      if (address.interface != interface.name || address.family != 2 /* AF_INET */) continue;
      report.dotted("IPv4 Address", address.address + (all ? "(Preferred)" : ""));
      report.dotted("Subnet Mask", address.netmask);
    }
    // IPv4 default gateways come first: routes whose destination and netmask are both 0.0.0.0.
    // IPv6 follows: ::/0 routes with a real next hop and no reject flag, each given the
    // interface's zone index.
    std::vector<std::string> gateways;
    for (const Route4& route : routes.ipv4)
      if (route.interface == interface.name && route.destination == "0.0.0.0" && route.netmask == "0.0.0.0")
        gateways.push_back(route.gateway);
    for (const Route6& route : routes.ipv6)
      if (route.interface == interface.name && route.destination == "::/0" && route.gateway != "::" &&
          (route.flags & kRouteReject) == 0)
        gateways.push_back(route.gateway + "%" + std::to_string(interface.index));
    // An empty when_empty still prints the label, with no value after it.
    list_field(report, "Default Gateway", gateways, "");
    if (all) {
      // Loopback gets no DNS line. Every other interface gets the same resolv.conf server list.
      if (interface.type != 772)
        list_field(report, "DNS Servers", resolver.servers,
                   resolver.error.empty() ? "(none)" : not_available(resolver.error));
      report.dotted("NetBIOS over Tcpip", "Disabled (Linux has no NetBIOS)");
    }
  }
  return 0;
}

}  // namespace cmd_standin
