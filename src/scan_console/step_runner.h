// The three kinds of step every scan is built from, and the loop that runs
// a scan's table of them. Each step carries the number of its line, which
// the step boundary after it hands to the runtime.
#pragma once

#include <span>
#include <string_view>

#include "runtime.h"

namespace scan_console {

enum class StepKind {
  StatusLine,  // a text at a row and column of the status panel
  Command,     // a command line run hidden and awaited
  EndPause,    // "Press any Key" at a row, then one key
};

struct ScanStep {
  unsigned line = 0;
  StepKind kind = StepKind::StatusLine;
  int row = 0;  // status line and end pause
  int column = 0;
  std::string_view text;  // status text or command line
};

// Runs a scan's steps in order. Arriving at the scan's label is a step
// boundary with the line of its first step.
void run_scan(platform::Runtime& rt, std::span<const ScanStep> steps);

void status_line(platform::Runtime& rt, const ScanStep& step);
void command(platform::Runtime& rt, const ScanStep& step);
void end_pause(platform::Runtime& rt, const ScanStep& step);

}  // namespace scan_console
