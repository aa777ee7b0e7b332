// systeminfo: the host, operating system, hardware, memory, locale and
// network cards in systeminfo's labels and column, filled from <etc>
// (os-release, timezone, locale), <proc> (stat, uptime, cpuinfo, meminfo,
// swaps, cmdline), <sys>/class/dmi/id and the interfaces. Every field a
// Linux machine cannot fill says why.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sys/utsname.h>
#include <unistd.h>

#include "commands.h"
#include "host_facts.h"
#include "key_value_file.h"
#include "network_interfaces.h"
#include "report_writer.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

// Formats the time in this process's local zone as "YYYY-MM-DD, HH:MM:SS"; the 64-byte buffer
// leaves ample room for it.
std::string local_time_text(std::time_t when) {
  std::tm parts {};
  ::localtime_r(&when, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d, %H:%M:%S", &parts);
  return text;
}

// Reads up to 4096 bytes and trims the value. An empty value, a missing file and any other read
// error each become a missing Fact with their own reason. A missing file is reported as the whole
// DMI folder being absent.
Fact dmi(const SystemRoots& roots, const char* name) {
  std::string path = roots.sys + "/class/dmi/id/" + name;
  TextFile file = read_text_file(path, 4096);
  if (file.ok) {
    std::string value(trim(file.text));
    return value.empty() ? Fact::missing("empty in the firmware's DMI table") : Fact::known(value);
  }
  if (file.error == ENOENT) return Fact::missing("no DMI on this machine: " + roots.sys + "/class/dmi/id is absent");
  return Fact::missing(reason_for_error(file.error));
}

// Integer division rounds down, so 16,384,500 kB gives 16,000 MB.
std::string megabytes(std::uint64_t kb) { return with_thousands(kb / 1024) + " MB"; }

// A missing key clears ok and yields 0. A key that is found never sets ok back to true, so one
// absent key spoils the whole group. strtoull stops at the first non-digit, which drops any
// trailing unit.
std::uint64_t kb_value(const std::map<std::string, std::string>& values, const char* key, bool& ok) {
  auto it = values.find(key);
  if (it == values.end()) {
    ok = false;
    return 0;
  }
  return std::strtoull(it->second.c_str(), nullptr, 10);
}

// The offset comes from the current local time. An offset of -16200 seconds gives '-', 16200 /
// 3600 = 4 and 16200 % 3600 / 60 = 30, that is "(UTC-04:30)". The zone name comes from
// <etc>/timezone first, then from the target of the localtime link.
Fact time_zone(const SystemRoots& roots) {
  std::time_t now = std::time(nullptr);
  std::tm parts {};
  ::localtime_r(&now, &parts);
  long offset = parts.tm_gmtoff;
  char utc[32];
  std::snprintf(utc, sizeof utc, "(UTC%c%02ld:%02ld)", offset < 0 ? '-' : '+', std::labs(offset) / 3600,
                std::labs(offset) % 3600 / 60);
  if (auto name = read_first_line(roots.etc + "/timezone")) return Fact::known(std::string(utc) + " " + *name);
  char target[PATH_MAX];
  // readlink does not add a terminator, so at most PATH_MAX - 1 bytes are read, leaving room for
  // the one written below. A failure or an empty target falls through to the UTC note.
  ssize_t length = ::readlink((roots.etc + "/localtime").c_str(), target, sizeof target - 1);
  if (length > 0) {
    target[length] = '\0';
    std::string zone = target;
    auto at = zone.find("zoneinfo/");
    // Everything after "zoneinfo/" (9 characters) is kept as the zone name. A link target without
    // that part is shown whole.
    return Fact::known(std::string(utc) + " " + (at != std::string::npos ? zone.substr(at + 9) : zone));
  }
  return Fact::known(std::string(utc) + " UTC (no " + roots.etc + "/timezone or localtime: the system clock's zone)");
}

// The two files are tried in order. An unreadable file, or a readable one without LANG, moves on
// to the next file.
Fact system_locale(const SystemRoots& roots) {
  for (const char* file : {"/default/locale", "/locale.conf"}) {
    TextFile text = read_text_file(roots.etc + file, 65536);
    if (!text.ok) continue;
    auto values = parse_assignments(text.text);
    if (values.count("LANG") != 0) return Fact::known(values["LANG"]);
  }
  return Fact::missing("no LANG in " + roots.etc + "/default/locale or " + roots.etc + "/locale.conf: the C locale");
}

// Blocks without a processor key are ignored. A package is keyed by its physical id, or by "cpu"
// plus the processor number when there is none, so such a machine counts each logical CPU as a
// package. The first block seen for a package supplies its line.
void write_processors(ReportWriter& report, const SystemRoots& roots) {
  TextFile file = read_text_file(roots.proc + "/cpuinfo", 4 << 20);
  if (!file.ok) {
    report.field("Processor(s)", not_available(reason_for_error(file.error)));
    return;
  }
  auto blocks = parse_cpuinfo(file.text);
  // One line per physical package, as systeminfo lists sockets.
  std::vector<const std::map<std::string, std::string>*> packages;
  std::set<std::string> seen;
  for (const auto& block : blocks) {
    if (block.count("processor") == 0) continue;
    auto id = block.find("physical id");
    std::string key = id != block.end() ? id->second : "cpu" + block.at("processor");
    if (seen.insert(key).second) packages.push_back(&block);
  }
  report.field("Processor(s)", std::to_string(packages.size()) + " Processor(s) Installed.");
  int number = 1;
  for (const auto* block : packages) {
    auto value = [&](const char* key) {
      auto it = block->find(key);
      return it != block->end() ? it->second : std::string();
    };
    std::string model = value("model name");
    // The model name is looked up under three keys in turn, and the not-available text is used
    // when none of them is present.
    if (model.empty()) model = value("cpu model");
    if (model.empty()) model = value("Processor");
    if (model.empty()) model = not_available("no model name in " + roots.proc + "/cpuinfo");
    std::string vendor = value("vendor_id");
    std::string mhz = value("cpu MHz");
    char index[16];
    // Numbering is two-digit and zero-padded, so the first package is "[01]: ".
    std::snprintf(index, sizeof index, "[%02d]: ", number++);
    std::string line = index + model;
    if (!vendor.empty()) line += " " + vendor;
    // atoi drops the fraction, so "2893.204" shows as "~2893 Mhz".
    if (!mhz.empty()) line += " ~" + std::to_string(std::atoi(mhz.c_str())) + " Mhz";
    report.continuation(line);
  }
  // Every block with a processor key counts here. One package with eight such blocks gives "1
  // Processor(s) Installed." and "(8 logical processors)".
  std::size_t logical = 0;
  for (const auto& block : blocks)
    if (block.count("processor") != 0) ++logical;
  report.continuation("(" + std::to_string(logical) + " logical processors)");
}

// Loopback (type 772) is left out of the count and the list. The empty check looks at all
// interfaces, so a machine with only loopback prints "0 NIC(s) Installed.". Addresses of both
// families are listed in the order the callback gives them.
void write_network_cards(ReportWriter& report, const CommandContext& context) {
  std::vector<NetworkInterface> interfaces = read_network_interfaces(context.roots);
  std::vector<InterfaceAddress> addresses = context.interfaces ? context.interfaces()
                                                               : std::vector<InterfaceAddress>{};
  std::vector<const NetworkInterface*> cards;
  for (const NetworkInterface& interface : interfaces)
    if (interface.type != 772) cards.push_back(&interface);
  if (interfaces.empty()) {
    report.field("Network Card(s)", not_available("no " + context.roots.sys + "/class/net"));
    return;
  }
  report.field("Network Card(s)", std::to_string(cards.size()) + " NIC(s) Installed.");
  int number = 1;
  for (const NetworkInterface* card : cards) {
    char index[16];
    std::snprintf(index, sizeof index, "[%02d]: ", number++);
    report.continuation(index + (card->driver.empty() ? "virtual interface (no device driver)"
                                                      : "driver " + printable(card->driver)));
    report.continuation("      Connection Name: " + printable(card->name));
    // A status line is printed only when the state is something other than "up".
    if (card->operstate != "up") report.continuation("      Status:          Media " + card->operstate);
    std::vector<std::string> ips;
    for (const InterfaceAddress& address : addresses)
      if (address.interface == card->name) ips.push_back(address.address);
    // A card with no addresses gets no "IP address(es)" heading.
    if (ips.empty()) continue;
    report.continuation("      IP address(es)");
    int ip_number = 1;
    for (const std::string& ip : ips) {
      std::snprintf(index, sizeof index, "[%02d]: ", ip_number++);
      report.continuation("      " + std::string(index) + ip);
    }
  }
}

}  // namespace

int tool_systeminfo(CommandContext& context, const CommandArgs& args) {
  // systeminfo takes no arguments, and the first one given is reported as invalid.
  if (!args.empty()) return invalid_argument(context, "systeminfo", args[0]);
  const SystemRoots& roots = context.roots;
  ReportWriter report(context.out);
  report.line();
  report.field("Host Name", host_name(roots));
  report.field("OS Name", os_name(roots));
  {
    TextFile os_release = read_text_file(roots.etc + "/os-release", 65536);
    auto values = parse_assignments(os_release.text);
    Fact release = kernel_release(roots);
    // VERSION is preferred over VERSION_ID, and the placeholder is used when neither key is
    // present.
    std::string version = values.count("VERSION") != 0 ? values["VERSION"]
                          : values.count("VERSION_ID") != 0 ? values["VERSION_ID"]
                                                             : std::string("(no version in os-release)");
    report.field("OS Version", version + ", Linux kernel " + release.text());
    // NAME is put before HOME_URL only when NAME is present; without HOME_URL the field says so.
    report.field("OS Manufacturer", values.count("HOME_URL") != 0
                                        ? (values.count("NAME") != 0 ? values["NAME"] + " " : "") + values["HOME_URL"]
                                        : not_available("no HOME_URL in os-release"));
    auto build = read_first_line(roots.proc + "/sys/kernel/version");
    report.field("OS Build Type", build ? *build : not_available("not available on this kernel"));
  }
  report.field("Original Install Date", not_available("Linux records no install date"));

  TextFile stat = read_text_file(roots.proc + "/stat", 1 << 20);
  std::time_t boot_time = 0;
  // The last line starting with "btime " wins. A boot time of 0 means none was found, and the
  // field's reason then tells a missing line from an unreadable file.
  for (std::string_view line : split_lines(stat.text))
    if (line.substr(0, 6) == "btime ") boot_time = static_cast<std::time_t>(std::strtoll(std::string(line.substr(6)).c_str(), nullptr, 10));
  report.field("System Boot Time", boot_time != 0 ? local_time_text(boot_time)
                                                  : not_available(stat.ok ? "no btime in " + roots.proc + "/stat"
                                                                          : reason_for_error(stat.error)));
  if (auto uptime = read_first_line(roots.proc + "/uptime")) {
    // atol stops at the decimal point. For 93784 seconds this gives 1 day, 93784 / 3600 % 24 = 2
    // hours, 93784 / 60 % 60 = 3 minutes and 93784 % 60 = 4 seconds.
    long seconds = std::atol(uptime->c_str());
    char text[96];
    std::snprintf(text, sizeof text, "%ld Days, %ld Hours, %ld Minutes, %ld Seconds", seconds / 86400,
                  seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    report.field("System Up Time", text);
  } else {
    report.field("System Up Time", not_available("not available on this kernel"));
  }
  report.field("System Manufacturer", dmi(roots, "sys_vendor"));
  report.field("System Model", dmi(roots, "product_name"));
  {
    std::string machine;
    // The proc arch file is preferred, and uname's machine field is the fallback.
    if (auto arch = read_first_line(roots.proc + "/sys/kernel/arch")) {
      machine = *arch;
    } else {
      utsname names {};
      if (::uname(&names) == 0) machine = names.machine;
    }
    report.field("System Type", machine.empty() ? not_available("not available on this kernel") : machine + "-based PC");
  }
  write_processors(report, roots);
  {
    Fact vendor = dmi(roots, "bios_vendor");
    Fact version = dmi(roots, "bios_version");
    Fact date = dmi(roots, "bios_date");
    // When either the vendor or the version is known, both value fields are joined, with the date
    // after a comma if it is known. When neither is known, the version Fact itself is shown,
    // carrying its reason.
    if (vendor.ok() || version.ok())
      report.field("BIOS Version", vendor.value + " " + version.value + (date.ok() ? ", " + date.value : ""));
    else
      report.field("BIOS Version", version);
  }
  {
    auto cmdline = read_first_line(roots.proc + "/cmdline");
    std::string root_device;
    if (cmdline)
      for (std::string_view word : split_blanks(*cmdline))
        if (word.substr(0, 5) == "root=") root_device = std::string(word.substr(5));
    report.field("Boot Device", !root_device.empty() ? root_device
                                                     : not_available("no root= on the kernel command line"));
  }
  report.field("System Locale", system_locale(roots));
  const char* lang = std::getenv("LANG");
  // Input Locale comes from this session's environment, not from any file.
  report.field("Input Locale", lang != nullptr && *lang != '\0' ? std::string(lang) + " (this session's LANG)"
                                                                 : not_available("LANG is not set in this session"));
  report.field("Time Zone", time_zone(roots));

  TextFile meminfo = read_text_file(roots.proc + "/meminfo", 1 << 20);
  auto memory = parse_colon_pairs(meminfo.text);
  // ok starts as whether meminfo was read, and any of the four keys going missing clears it. The
  // five memory fields are therefore shown together or not at all, and why tells a read error from
  // a missing key.
  bool ok = meminfo.ok;
  std::uint64_t total = kb_value(memory, "MemTotal", ok);
  std::uint64_t available = kb_value(memory, "MemAvailable", ok);
  std::uint64_t swap_total = kb_value(memory, "SwapTotal", ok);
  std::uint64_t swap_free = kb_value(memory, "SwapFree", ok);
  if (ok) {
    report.field("Total Physical Memory", megabytes(total));
    report.field("Available Physical Memory", megabytes(available));
    report.field("Virtual Memory: Max Size", megabytes(total + swap_total));
    report.field("Virtual Memory: Available", megabytes(available + swap_free));
    // In use equals max size minus available. With 8,000,000 kB total, 3,000,000 available and
    // 2,000,000 swap all free, that is 5,000,000 kB, which shows as 4,882 MB.
    report.field("Virtual Memory: In Use", megabytes(total + swap_total - available - swap_free));
  } else {
    std::string why = meminfo.ok ? "not available on this kernel" : reason_for_error(meminfo.error);
    for (const char* label : {"Total Physical Memory", "Available Physical Memory", "Virtual Memory: Max Size",
                              "Virtual Memory: Available", "Virtual Memory: In Use"})
      report.field(label, not_available(why));
  }
  {
    TextFile swaps = read_text_file(roots.proc + "/swaps", 65536);
    auto lines = split_lines(swaps.text);
    std::vector<std::string> locations;
    // Starting at 1 skips the header line. The first word of each later line is taken as the page
    // file's path.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      auto words = split_blanks(lines[i]);
      if (!words.empty()) locations.push_back(std::string(words[0]));
    }
    // The lines are parsed even after a failed read; only swaps.ok decides what is shown.
    if (!swaps.ok)
      report.field("Page File Location(s)", not_available(reason_for_error(swaps.error)));
    else if (locations.empty())
      report.field("Page File Location(s)", "None (no swap space is in use)");
    else {
      report.field("Page File Location(s)", printable(locations[0]));
      for (std::size_t i = 1; i < locations.size(); ++i) report.continuation(printable(locations[i]));
    }
  }
  std::string domain = kernel_domain(roots);
  // An empty kernel domain shows as WORKGROUP.
  report.field("Domain", domain.empty() ? "WORKGROUP (no NIS domain is set)" : domain);
  report.field("Hotfix(s)", not_available("Linux updates are packages, not hotfixes"));
  write_network_cards(report, context);
  {
    TextFile cpuinfo = read_text_file(roots.proc + "/cpuinfo", 4 << 20);
    std::string_view text = cpuinfo.text;
    // The raw text of the whole file is searched, so these words anywhere in it count, not only in
    // the flags. A hypervisor match takes precedence over vmx or svm.
    bool hypervisor = text.find(" hypervisor") != std::string_view::npos;
    bool vmx = text.find(" vmx") != std::string_view::npos || text.find(" svm") != std::string_view::npos;
    if (hypervisor)
      report.field("Hyper-V Requirements", "A hypervisor has been detected (this is a virtual machine).");
    else
      report.field("Hyper-V Requirements", std::string("Virtualization Enabled In Firmware: ") + (vmx ? "Yes" : "No"));
  }
  return 0;
}

}  // namespace cmd_standin
