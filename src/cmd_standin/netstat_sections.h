// The parts of netstat's report, one file each: connections (-a, -b, -o),
// interface statistics (-e), routes (-r) and protocol statistics (-s).
#pragma once

#include "command_context.h"
#include "report_writer.h"

namespace cmd_standin {

struct ConnectionOptions {
  bool all = false;          // -a: listening ports and UDP too
  bool owner_image = false;  // -b
  bool owner_pid = false;    // -o
};

void write_connections(CommandContext& context, ReportWriter& report, ConnectionOptions options);
void write_interface_statistics(CommandContext& context, ReportWriter& report);
void write_route_table(CommandContext& context, ReportWriter& report);
void write_protocol_statistics(CommandContext& context, ReportWriter& report);

}  // namespace cmd_standin
