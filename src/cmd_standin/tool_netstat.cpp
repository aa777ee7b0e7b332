// netstat: which part of the report each switch asks for. Switches may be
// combined ("-ano") as netstat allows; addresses are always numeric (no
// name lookups, which could wait on the network).
#include "commands.h"
#include "netstat_sections.h"

namespace cmd_standin {

int tool_netstat(CommandContext& context, const CommandArgs& args) {
  ConnectionOptions options;
  bool interfaces = false, routes = false, statistics = false;
  for (const std::string& arg : args) {
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) return invalid_argument(context, "netstat", arg);
    for (std::size_t i = 1; i < arg.size(); ++i) {
      switch (arg[i]) {
        case 'a': case 'A': options.all = true; break;
        case 'b': case 'B': options.owner_image = true; break;
        case 'o': case 'O': options.owner_pid = true; break;
        case 'e': case 'E': interfaces = true; break;
        case 'r': case 'R': routes = true; break;
        case 's': case 'S': statistics = true; break;
        case 'n': case 'N': break;  // always numeric
        default: return invalid_argument(context, "netstat", arg);
      }
    }
  }
  ReportWriter report(context.out);
  if (routes) {
    write_route_table(context, report);
    return 0;
  }
  if (interfaces) write_interface_statistics(context, report);
  if (statistics) write_protocol_statistics(context, report);
  if (!interfaces && !statistics) write_connections(context, report, options);
  return 0;
}

}  // namespace cmd_standin
