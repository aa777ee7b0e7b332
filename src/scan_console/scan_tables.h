// The six scans, each a constant table of steps.
#pragma once

#include <span>

#include "step_runner.h"

namespace scan_console {

extern const std::span<const ScanStep> full_scan;
extern const std::span<const ScanStep> system_scan;
extern const std::span<const ScanStep> task_scan;
extern const std::span<const ScanStep> network_scan;
extern const std::span<const ScanStep> directory_scan;
extern const std::span<const ScanStep> disk_scan;

}  // namespace scan_console
