/*
 * Reads one-line kernel values under the proc root and os-release under the etc root. Each Fact
 * reader turns a failed read into Fact::missing with the reason, and trims the text it returns.
 */
#include "host_facts.h"

#include "key_value_file.h"
#include "text_file.h"

namespace cmd_standin {

Fact host_name(const SystemRoots& roots) {
  TextFile file = read_text_file(roots.proc + "/sys/kernel/hostname", 4096);
  if (!file.ok) return Fact::missing(reason_for_error(file.error));
  return Fact::known(std::string(trim(file.text)));
}

// Unlike the Fact readers, this reports no failure. It returns the trimmed text, with the kernel's
// "(none)" mapped to "".
std::string kernel_domain(const SystemRoots& roots) {
  TextFile file = read_text_file(roots.proc + "/sys/kernel/domainname", 4096);
  std::string domain(trim(file.text));
  return domain == "(none)" ? std::string() : domain;
}

// PRETTY_NAME wins over NAME. Unlike the kernel readers, the reasons here name the file's path.
Fact os_name(const SystemRoots& roots) {
  TextFile file = read_text_file(roots.etc + "/os-release", 65536);
  if (!file.ok) return Fact::missing(roots.etc + "/os-release: " + reason_for_error(file.error));
  auto values = parse_assignments(file.text);
  if (values.count("PRETTY_NAME") != 0) return Fact::known(values["PRETTY_NAME"]);
  if (values.count("NAME") != 0) return Fact::known(values["NAME"]);
  return Fact::missing("no NAME in " + roots.etc + "/os-release");
}

Fact kernel_release(const SystemRoots& roots) {
  TextFile file = read_text_file(roots.proc + "/sys/kernel/osrelease", 4096);
  if (!file.ok) return Fact::missing(reason_for_error(file.error));
  return Fact::known(std::string(trim(file.text)));
}

}  // namespace cmd_standin
