// Facts about this host that several reports share (systeminfo, ipconfig,
// gpresult): its name, domain and operating system, read from the roots.
#pragma once

#include <string>

#include "report_writer.h"
#include "system_roots.h"

namespace cmd_standin {

Fact host_name(const SystemRoots& roots);
// NIS domain of the kernel, "" when none is set ("(none)").
std::string kernel_domain(const SystemRoots& roots);
// PRETTY_NAME of <etc>/os-release.
Fact os_name(const SystemRoots& roots);
Fact kernel_release(const SystemRoots& roots);

}  // namespace cmd_standin
