// netstat -s: IPv4, IPv6, ICMPv4, TCP and UDP statistics from the kernel's
// SNMP counters (<proc>/net/snmp and snmp6), under netstat's labels. Linux
// keeps one set of TCP counters for IPv4 and IPv6 together, and the report
// says so rather than repeating them.
#include <map>

#include "netstat_sections.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

using Counters = std::map<std::string, std::string, std::less<>>;

// "Ip: Forwarding DefaultTTL ..." followed by "Ip: 1 64 ..." -> Ip.Forwarding = 1.
Counters parse_snmp(std::string_view text) {
  Counters counters;
  auto lines = split_lines(text);
  // Lines come in pairs: a line of names and a line of values that start with the same word, such
  // as "Tcp:".
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    auto names = split_blanks(lines[i]);
    auto values = split_blanks(lines[i + 1]);
    if (names.empty() || values.empty() || names[0] != values[0]) {
      --i;  // out of step: resynchronise on the next line
      continue;
    }
    // The leading word without its colon becomes the prefix of each key.
    std::string prefix(names[0].substr(0, names[0].size() - 1));
    // Names and values are paired only as far as the shorter line goes.
    for (std::size_t k = 1; k < names.size() && k < values.size(); ++k)
      counters[prefix + "." + std::string(names[k])] = std::string(values[k]);
  }
  return counters;
}

// "Ip6InReceives   123" lines.
Counters parse_snmp6(std::string_view text) {
  Counters counters;
  for (std::string_view line : split_lines(text)) {
    auto words = split_blanks(line);
    // The first word is the key and the second is its value; a later line with the same key
    // replaces the earlier one, and lines with fewer than two words are skipped.
    if (words.size() >= 2) counters[std::string(words[0])] = std::string(words[1]);
  }
  return counters;
}

// One report row: the label that is shown and the counter key looked up for it.
struct Label {
  const char* label;
  const char* key;
};

void block(ReportWriter& report, const Counters& counters, std::initializer_list<Label> labels,
           std::size_t width, const std::string& missing) {
  for (const Label& item : labels) {
    // The std::less<> comparator of Counters lets find take the const char* key without building a
    // string.
    auto it = counters.find(item.key);
    // A counter missing from the map prints not_available with the reason chosen for this table.
    std::string value = it != counters.end() ? it->second : not_available(missing);
    report.line("  " + pad_right(item.label, width) + " = " + value);
  }
}

}  // namespace

void write_protocol_statistics(CommandContext& context, ReportWriter& report) {
  TextFile snmp_file = read_text_file(context.roots.proc + "/net/snmp", 1 << 20);
  TextFile snmp6_file = read_text_file(context.roots.proc + "/net/snmp6", 1 << 20);
  // A failed read does not return early: parsing still runs, and ok and error only choose the
  // reason shown for counters that are not found.
  Counters snmp = parse_snmp(snmp_file.text);
  Counters snmp6 = parse_snmp6(snmp6_file.text);
  // When the file was read, a missing key means the kernel keeps no such counter; otherwise the
  // read error explains every gap.
  std::string snmp_missing = snmp_file.ok ? "not counted by this kernel" : reason_for_error(snmp_file.error);
  // A missing snmp6 file (ENOENT) is taken to mean a kernel without IPv6; other errors are
  // reported as they are.
  std::string snmp6_missing = snmp6_file.ok ? "not counted by this kernel"
                                            : (snmp6_file.error == ENOENT ? std::string("IPv6 not available on this kernel")
                                                                          : reason_for_error(snmp6_file.error));

  report.line();
  report.line("IPv4 Statistics");
  report.line();
  // Width 34 fits the longest label in this block, "Datagrams Successfully Fragmented", which has
  // 33 characters.
  block(report, snmp,
        {{"Packets Received", "Ip.InReceives"},
         {"Received Header Errors", "Ip.InHdrErrors"},
         {"Received Address Errors", "Ip.InAddrErrors"},
         {"Datagrams Forwarded", "Ip.ForwDatagrams"},
         {"Unknown Protocols Received", "Ip.InUnknownProtos"},
         {"Received Packets Discarded", "Ip.InDiscards"},
         {"Received Packets Delivered", "Ip.InDelivers"},
         {"Output Requests", "Ip.OutRequests"},
         {"Routing Discards", "Ip.OutNoRoutes"},
         {"Discarded Output Packets", "Ip.OutDiscards"},
         {"Reassembly Required", "Ip.ReasmReqds"},
         {"Reassembly Successful", "Ip.ReasmOKs"},
         {"Reassembly Failures", "Ip.ReasmFails"},
         {"Datagrams Successfully Fragmented", "Ip.FragOKs"},
         {"Datagrams Failing Fragmentation", "Ip.FragFails"},
         {"Fragments Created", "Ip.FragCreates"}},
        34, snmp_missing);
  report.line();
  report.line("IPv6 Statistics");
  report.line();
  block(report, snmp6,
        {{"Packets Received", "Ip6InReceives"},
         {"Received Header Errors", "Ip6InHdrErrors"},
         {"Received Address Errors", "Ip6InAddrErrors"},
         {"Datagrams Forwarded", "Ip6OutForwDatagrams"},
         {"Unknown Protocols Received", "Ip6InUnknownProtos"},
         {"Received Packets Discarded", "Ip6InDiscards"},
         {"Received Packets Delivered", "Ip6InDelivers"},
         {"Output Requests", "Ip6OutRequests"},
         {"Routing Discards", "Ip6OutNoRoutes"},
         {"Discarded Output Packets", "Ip6OutDiscards"},
         {"Reassembly Required", "Ip6ReasmReqds"},
         {"Reassembly Successful", "Ip6ReasmOKs"},
         {"Reassembly Failures", "Ip6ReasmFails"},
         {"Datagrams Successfully Fragmented", "Ip6FragOKs"},
         {"Datagrams Failing Fragmentation", "Ip6FragFails"},
         {"Fragments Created", "Ip6FragCreates"}},
        34, snmp6_missing);
  report.line();
  report.line("ICMPv4 Statistics");
  report.line();
  report.line("                            Received    Sent");
  struct IcmpRow {
    const char* label;
    const char* in;
    const char* out;
  };
  // The ICMP rows read only the IPv4 snmp table and print a bare "n/a" for missing counters,
  // without the reason that block shows.
  for (IcmpRow row : {IcmpRow{"Messages", "Icmp.InMsgs", "Icmp.OutMsgs"},
                      IcmpRow{"Errors", "Icmp.InErrors", "Icmp.OutErrors"},
                      IcmpRow{"Destination Unreachable", "Icmp.InDestUnreachs", "Icmp.OutDestUnreachs"},
                      IcmpRow{"Time Exceeded", "Icmp.InTimeExcds", "Icmp.OutTimeExcds"},
                      IcmpRow{"Parameter Problems", "Icmp.InParmProbs", "Icmp.OutParmProbs"},
                      IcmpRow{"Source Quenches", "Icmp.InSrcQuenchs", "Icmp.OutSrcQuenchs"},
                      IcmpRow{"Redirects", "Icmp.InRedirects", "Icmp.OutRedirects"},
                      IcmpRow{"Echo Replies", "Icmp.InEchoReps", "Icmp.OutEchoReps"},
                      IcmpRow{"Echos", "Icmp.InEchos", "Icmp.OutEchos"},
                      IcmpRow{"Timestamps", "Icmp.InTimestamps", "Icmp.OutTimestamps"},
                      IcmpRow{"Timestamp Replies", "Icmp.InTimestampReps", "Icmp.OutTimestampReps"},
                      IcmpRow{"Address Masks", "Icmp.InAddrMasks", "Icmp.OutAddrMasks"},
                      IcmpRow{"Address Mask Replies", "Icmp.InAddrMaskReps", "Icmp.OutAddrMaskReps"}}) {
    auto in = snmp.find(row.in);
    auto out = snmp.find(row.out);
    // The received value is padded to 12 columns so the sent values line up under the "Sent"
    // heading.
    report.line("  " + pad_right(row.label, 26) + pad_right(in != snmp.end() ? in->second : "n/a", 12) +
                (out != snmp.end() ? out->second : "n/a"));
  }
  report.line();
  report.line("TCP Statistics for IPv4");
  report.line();
  // These rows come from the same snmp table under the Tcp prefix, and width 35 sets where this
  // block's equals signs fall.
  block(report, snmp,
        {{"Active Opens", "Tcp.ActiveOpens"},
         {"Passive Opens", "Tcp.PassiveOpens"},
         {"Failed Connection Attempts", "Tcp.AttemptFails"},
         {"Reset Connections", "Tcp.EstabResets"},
         {"Current Connections", "Tcp.CurrEstab"},
         {"Segments Received", "Tcp.InSegs"},
         {"Segments Sent", "Tcp.OutSegs"},
         {"Segments Retransmitted", "Tcp.RetransSegs"}},
        35, snmp_missing);
  report.line();
  report.line("TCP Statistics for IPv6");
  report.line();
  report.line("  " + not_available("Linux counts TCP over IPv4 and IPv6 together: see TCP Statistics for IPv4"));
  report.line();
  report.line("UDP Statistics for IPv4");
  report.line();
  // UDP over IPv4 comes from the Udp line of snmp; width 21 fits these labels, of which "Datagrams
  // Received" is the longest.
  block(report, snmp,
        {{"Datagrams Received", "Udp.InDatagrams"},
         {"No Ports", "Udp.NoPorts"},
         {"Receive Errors", "Udp.InErrors"},
         {"Datagrams Sent", "Udp.OutDatagrams"}},
        21, snmp_missing);
  report.line();
  report.line("UDP Statistics for IPv6");
  report.line();
  // UDP over IPv6 is read from snmp6 under the Udp6 names, so gaps here show the snmp6 reason.
  block(report, snmp6,
        {{"Datagrams Received", "Udp6InDatagrams"},
         {"No Ports", "Udp6NoPorts"},
         {"Receive Errors", "Udp6InErrors"},
         {"Datagrams Sent", "Udp6OutDatagrams"}},
        21, snmp6_missing);
}

}  // namespace cmd_standin
