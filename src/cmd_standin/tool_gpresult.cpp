// gpresult /z: the resultant rights of the user running the scan, in
// gpresult's headings: who the user is and on which host, the groups, the
// effective capabilities (Linux's privileges), resource limits, umask,
// whether the user may become root through sudo or wheel, and the login
// session. All of it comes from <proc>/self and <etc>.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "commands.h"
#include "host_facts.h"
#include "report_writer.h"
#include "text_file.h"
#include "user_names.h"

namespace cmd_standin {

namespace {

// Capability numbers to names, as in linux/capability.h.
constexpr const char* kCapabilities[] = {
    "CAP_CHOWN",           "CAP_DAC_OVERRIDE",  "CAP_DAC_READ_SEARCH", "CAP_FOWNER",
    "CAP_FSETID",          "CAP_KILL",          "CAP_SETGID",          "CAP_SETUID",
    "CAP_SETPCAP",         "CAP_LINUX_IMMUTABLE", "CAP_NET_BIND_SERVICE", "CAP_NET_BROADCAST",
    "CAP_NET_ADMIN",       "CAP_NET_RAW",       "CAP_IPC_LOCK",        "CAP_IPC_OWNER",
    "CAP_SYS_MODULE",      "CAP_SYS_RAWIO",     "CAP_SYS_CHROOT",      "CAP_SYS_PTRACE",
    "CAP_SYS_PACCT",       "CAP_SYS_ADMIN",     "CAP_SYS_BOOT",        "CAP_SYS_NICE",
    "CAP_SYS_RESOURCE",    "CAP_SYS_TIME",      "CAP_SYS_TTY_CONFIG",  "CAP_MKNOD",
    "CAP_LEASE",           "CAP_AUDIT_WRITE",   "CAP_AUDIT_CONTROL",   "CAP_SETFCAP",
    "CAP_MAC_OVERRIDE",    "CAP_MAC_ADMIN",     "CAP_SYSLOG",          "CAP_WAKE_ALARM",
    "CAP_BLOCK_SUSPEND",   "CAP_AUDIT_READ",    "CAP_PERFMON",         "CAP_BPF",
    "CAP_CHECKPOINT_RESTORE"};

struct SelfStatus {
  bool ok = false;
  int error = 0;
  unsigned uid = 0, euid = 0, gid = 0;
  std::vector<unsigned> groups;
  std::string cap_effective;
  std::string umask;
  std::string no_new_privs;
  std::string seccomp;
};

// Parses <proc>/self/status line by line as "Key: value" and splits each value on blanks. Lines
// without a colon are skipped, and unknown keys are ignored. ok only means the file was read: a
// key that is absent leaves its field at 0 or empty, and later checks show an empty field as not
// available.
SelfStatus read_self_status(const SystemRoots& roots) {
  SelfStatus status;
  TextFile file = read_text_file(roots.proc + "/self/status", 1 << 20);
  if (!file.ok) {
    status.error = file.error;
    return status;
  }
  status.ok = true;
  for (std::string_view line : split_lines(file.text)) {
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = line.substr(0, colon);
    std::string_view value = trim(line.substr(colon + 1));
    auto words = split_blanks(value);
    // The Uid line lists the real, effective, saved and filesystem ids. Only the first two are
    // kept.
    if (key == "Uid" && words.size() >= 2) {
      status.uid = static_cast<unsigned>(std::stoul(std::string(words[0])));
      status.euid = static_cast<unsigned>(std::stoul(std::string(words[1])));
    } else if (key == "Gid" && !words.empty()) {
      status.gid = static_cast<unsigned>(std::stoul(std::string(words[0])));
    } else if (key == "Groups") {
      for (std::string_view word : words) status.groups.push_back(static_cast<unsigned>(std::stoul(std::string(word))));
    } else if (key == "CapEff") {
      status.cap_effective = std::string(value);
    } else if (key == "Umask") {
      status.umask = std::string(value);
    } else if (key == "NoNewPrivs") {
      status.no_new_privs = std::string(value);
    } else if (key == "Seccomp") {
      status.seccomp = std::string(value);
    }
  }
  return status;
}

std::vector<std::string> capability_names(const std::string& hex) {
  std::vector<std::string> names;
  // CapEff is a hex mask. Each set bit names one capability by its index in the table, and bits
  // beyond the table become "capability N". "0000000000003000" has bits 12 and 13 set, giving
  // CAP_NET_ADMIN and CAP_NET_RAW.
  unsigned long long mask = std::strtoull(hex.c_str(), nullptr, 16);
  for (unsigned bit = 0; bit < 64; ++bit) {
    if ((mask & (1ULL << bit)) == 0) continue;
    names.push_back(bit < std::size(kCapabilities) ? kCapabilities[bit] : "capability " + std::to_string(bit));
  }
  return names;
}


}  // namespace

int tool_gpresult(CommandContext& context, const CommandArgs& args) {
  // Only /z, /v and /r are accepted, in any case, and all three produce the same report.
  for (const std::string& arg : args)
    if (!equals_ci(arg, "/z") && !equals_ci(arg, "/v") && !equals_ci(arg, "/r"))
      return invalid_argument(context, "gpresult", arg);
  const SystemRoots& roots = context.roots;
  ReportWriter report(context.out);
  UserNames names(roots);
  SelfStatus self = read_self_status(roots);
  std::string host = host_name(roots).text();
  // If the status file could not be read, the user's name is replaced by the reason.
  std::string user = self.ok ? names.user(self.euid) : not_available(reason_for_error(self.error));

  std::time_t now = std::time(nullptr);
  std::tm parts {};
  ::localtime_r(&now, &parts);
  char created[64];
  std::strftime(created, sizeof created, "%Y-%m-%d at %H:%M:%S", &parts);

  report.line();
  report.line("VESTRAMOK stand-in Resultant Set of Policy tool (Linux rights of the current user)");
  report.line();
  report.line(std::string("Created on ") + created);
  report.line();
  report.line();
  // The host name fills both the domain place and the computer place of gpresult's heading.
  report.heading("RSOP data for " + host + "\\" + printable(user) + " on " + host + " : Logging Mode");
  report.line();
  report.field("OS Configuration", "Standalone Workstation (Linux: no Windows domain)", 29);
  report.field("OS Version", os_name(roots).text() + ", Linux " + kernel_release(roots).text(), 29);
  report.field("Site Name", "N/A", 29);
  report.field("Roaming Profile", "N/A", 29);
  // The profile and shell lookups use the effective uid, so they match the user named in the
  // heading.
  std::string home = self.ok ? names.home_of(self.euid) : std::string();
  report.field("Local Profile", home.empty() ? not_available("no home in " + roots.etc + "/passwd") : printable(home), 29);
  report.field("Login Shell", self.ok ? printable(names.shell_of(self.euid)) : not_available("unknown user"), 29);
  report.line();
  report.line();
  report.heading("USER SETTINGS");
  report.line();
  report.line("    User ID (real, effective):          " +
              (self.ok ? std::to_string(self.uid) + ", " + std::to_string(self.euid) : not_available(reason_for_error(self.error))));
  std::string domain = kernel_domain(roots);
  // When no kernel domain name is set, the host name fills the field.
  report.line("    Domain Name:                        " + (domain.empty() ? host : domain));
  report.line("    Domain Type:                        <Local Computer>");
  report.line();

  report.line("    The user is a part of the following security groups");
  report.line("    ---------------------------------------------------");
  if (!self.ok) {
    report.line("        " + not_available(reason_for_error(self.error)));
  } else {
    // The primary group comes first. A supplementary group that repeats the primary gid is
    // skipped.
    report.line("        " + printable(names.group(self.gid)) + " (primary, gid " + std::to_string(self.gid) + ")");
    for (unsigned gid : self.groups)
      if (gid != self.gid) report.line("        " + printable(names.group(gid)) + " (gid " + std::to_string(gid) + ")");
  }
  report.line();

  report.line("    The user has the following security privileges");
  report.line("    ----------------------------------------------");
  // A status that was read but has no CapEff line gets its own reason, which differs from the
  // reason shown for a failed read.
  if (!self.ok || self.cap_effective.empty()) {
    report.line("        " + not_available(self.ok ? "no CapEff in " + roots.proc + "/self/status" : reason_for_error(self.error)));
  } else {
    auto capabilities = capability_names(self.cap_effective);
    // An all-zero mask gives no names, so this single line is printed instead.
    if (capabilities.empty()) report.line("        None (no effective capabilities)");
    for (const std::string& name : capabilities) report.line("        " + name);
  }
  report.line();

  report.line("    Elevation (becoming root)");
  report.line("    -------------------------");
  {
    std::string user_name = self.ok ? names.user(self.euid) : std::string();
    bool any = false;
    // Checks each of sudo, wheel and admin that exists in the group file. The user counts as a
    // member when listed there by name, or when the group's gid is the primary gid or one of the
    // supplementary ones. The gid checks catch membership that the group file does not list by
    // name.
    for (const char* group : {"sudo", "wheel", "admin"}) {
      if (!names.has_group(group)) continue;
      unsigned gid = names.gid_of(group);
      bool member = names.is_member(group, user_name) || gid == self.gid ||
                    std::find(self.groups.begin(), self.groups.end(), gid) != self.groups.end();
      report.line(std::string("        Member of ") + group + ": " + (member ? "Yes" : "No"));
      any = true;
    }
    if (!any) report.line("        No sudo, wheel or admin group in " + roots.etc + "/group");
    if (self.ok && self.euid == 0) report.line("        The user is root already.");
    // An empty value means the status file had no such line. "1" means set, and anything else
    // means not set.
    report.line("        No new privileges flag: " +
                (self.no_new_privs.empty() ? not_available("not available on this kernel")
                                           : std::string(self.no_new_privs == "1" ? "set" : "not set")));
    // A Seccomp value of "0" means no filter. Any other mode number is shown as active.
    report.line("        Seccomp filter: " + (self.seccomp.empty() ? not_available("not available on this kernel")
                                                                  : std::string(self.seccomp == "0" ? "none" : "active (mode " + self.seccomp + ")")));
  }
  report.line();

  report.line("    Resultant Set Of Policies for User");
  report.line("    -----------------------------------");
  report.line();
  report.line("        File creation mask (umask): " +
              (self.umask.empty() ? not_available("not shown by this kernel (needs Linux 4.7)") : self.umask));
  report.line();
  report.line("        Resource limits");
  TextFile limits = read_text_file(roots.proc + "/self/limits", 65536);
  // On a failed read the reason is printed, and the loop below sees empty text, so no rows follow.
  // Otherwise the kernel's table is copied line by line, heading included.
  if (!limits.ok)
    report.line("            " + not_available(reason_for_error(limits.error)));
  for (std::string_view line : split_lines(limits.text)) report.line("            " + std::string(line));
  report.line();
  report.line("        Login session");
  auto session = read_first_line(roots.proc + "/self/sessionid");
  auto login_uid = read_first_line(roots.proc + "/self/loginuid");
  if (!session || !login_uid) {
    report.line("            " + not_available("not available on this kernel (no audit session support)"));
  } else if (*session == "4294967295" || *login_uid == "4294967295") {
    report.line("            None: this process was not started from a login (no audit session is set)");
  } else {
    report.line("            Session " + *session + ", logged in as " +
                printable(names.user(static_cast<unsigned>(std::stoul(*login_uid)))));
  }
  // ttyname of descriptor 0 names the terminal on standard input, or returns null when standard
  // input is not a terminal.
  const char* tty = ::ttyname(0);
  report.line("            Terminal: " + (tty != nullptr ? std::string(tty) : std::string("none (not started from a terminal)")));
  return 0;
}

}  // namespace cmd_standin
