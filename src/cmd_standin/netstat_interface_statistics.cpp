// netstat -e: the byte and packet counts of all interfaces together, from
// <proc>/net/dev. Linux counts no sent multicast packets and no unknown
// protocols per interface; those cells say so.
#include <cstdlib>

#include "netstat_sections.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

// Sums of the counters of every interface in net/dev, read as unsigned 64-bit numbers; the sent
// side has no multicast field because the report prints none.
struct DevTotals {
  std::uint64_t rx_bytes = 0, rx_packets = 0, rx_errors = 0, rx_drops = 0, rx_multicast = 0;
  std::uint64_t tx_bytes = 0, tx_packets = 0, tx_errors = 0, tx_drops = 0;
};

// The label is left-aligned in 20 columns, the received value right-aligned in 18 and the sent
// value in 15; an empty sent value leaves the third column off.
std::string row(std::string_view label, const std::string& received, const std::string& sent) {
  std::string line = pad_right(label, 20) + pad_left(received, 18);
  if (!sent.empty()) line += pad_left(sent, 15);
  return line;
}

}  // namespace

void write_interface_statistics(CommandContext& context, ReportWriter& report) {
  report.line("Interface Statistics");
  report.line();
  TextFile dev = read_text_file(context.roots.proc + "/net/dev", 4 << 20);
  if (!dev.ok) {
    report.line(not_available(context.roots.proc + "/net/dev: " + reason_for_error(dev.error)));
    return;
  }
  DevTotals totals;
  for (std::string_view line : split_lines(dev.text)) {
    auto colon = line.find(':');
    // The two header lines of net/dev contain no colon and are skipped here.
    if (colon == std::string_view::npos) continue;
    auto fields = split_blanks(line.substr(colon + 1));
    // After the colon come 8 receive counters and 8 transmit counters: index 7 is received
    // multicast, and 8 to 11 are sent bytes, packets, errors and drops.
    if (fields.size() < 16) continue;
    auto number = [&](std::size_t i) { return std::strtoull(std::string(fields[i]).c_str(), nullptr, 10); };
    totals.rx_bytes += number(0);
    totals.rx_packets += number(1);
    totals.rx_errors += number(2);
    totals.rx_drops += number(3);
    totals.rx_multicast += number(7);
    totals.tx_bytes += number(8);
    totals.tx_packets += number(9);
    totals.tx_errors += number(10);
    totals.tx_drops += number(11);
  }
  report.line("                           Received            Sent");
  report.line();
  report.line(row("Bytes", std::to_string(totals.rx_bytes), std::to_string(totals.tx_bytes)));
  // Received unicast is all received packets minus the multicast ones; sent packets carry a "*"
  // pointing to the footnote.
  report.line(row("Unicast packets", std::to_string(totals.rx_packets - totals.rx_multicast),
                  std::to_string(totals.tx_packets) + "*"));
  report.line(row("Non-unicast packets", std::to_string(totals.rx_multicast), "n/a*"));
  report.line(row("Discards", std::to_string(totals.rx_drops), std::to_string(totals.tx_drops)));
  report.line(row("Errors", std::to_string(totals.rx_errors), std::to_string(totals.tx_errors)));
  // An empty sent value drops that column, so only the received cell appears.
  report.line(row("Unknown protocols", "n/a**", ""));
  report.line();
  report.line("*  Linux does not count sent multicast packets apart: all sent packets are under Unicast.");
  report.line("** Not counted per interface by Linux (see \"netstat -s\", Unknown Protocols Received).");
}

}  // namespace cmd_standin
