// driverquery and driverquery /v: the kernel's modules in driverquery's
// table. Loaded modules come from <proc>/modules (size, users, the modules
// that use them, state); modules built into the kernel from <sys>/module,
// so a kernel without module support still gets a list.
#include "commands.h"
#include "kernel_modules.h"
#include "report_writer.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

// Maps the module states Live, Loading and Unloading to service-style words. Any other state is
// shown as it stands.
std::string state_text(const std::string& state) {
  if (state == "Live") return "Running";
  if (state == "Loading") return "Starting";
  if (state == "Unloading") return "Stopping";
  return state;
}

// Joins the names with commas and no spaces, or gives "-" when there are none. {"a", "b"} gives
// "a,b".
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text.empty() ? std::string("-") : text;
}

}  // namespace

int tool_driverquery(CommandContext& context, const CommandArgs& args) {
  bool verbose = false;
  for (const std::string& arg : args) {
    if (equals_ci(arg, "/v"))
      verbose = true;
    else
      return invalid_argument(context, "driverquery", arg);
  }
  ModuleList list = read_kernel_modules(context.roots);
  ReportWriter report(context.out);
  report.line();
  std::vector<ReportWriter::Column> columns;
  if (verbose) {
    // Twelve columns for /v. Each verbose row below must give its cells in this same order, and
    // the four-column plain rows must match the short header.
    columns = {{"Module Name", 24, false},  {"Description", 44, false}, {"Driver Type", 13, false},
               {"Start Mode", 10, false},   {"State", 10, false},       {"Status", 10, false},
               {"Accept Stop", 11, false},  {"Accept Pause", 12, false}, {"Code(bytes)", 11, true},
               {"Users", 5, true},          {"Used By", 30, false},     {"Path", 48, false}};
  } else {
    columns = {{"Module Name", 24, false}, {"Description", 44, false}, {"Driver Type", 13, false},
               {"Link Date", 22, false}};
  }
  report.table_header(columns);
  for (const KernelModule& module : list.modules) {
    // When no description value was read, its text() form is shown in its place.
    std::string description = module.description.ok() ? module.description.value : module.description.text();
    if (!verbose) {
      report.table_row(columns, {printable(module.name), printable(description),
                                 module.built_in ? "Built-in" : "Kernel", "n/a (Linux keeps no link date)"});
      continue;
    }
    // A built-in module can never be unloaded. A loaded one counts as stoppable only when its user
    // count is zero and no other module is listed in used_by.
    bool can_stop = !module.built_in && module.users == 0 && module.used_by.empty();
    // Built-in modules have no size, user count or users of their own, so those cells show "-", as
    // the footnote for /v explains.
    report.table_row(columns, {printable(module.name), printable(description),
                               module.built_in ? "Built-in" : "Kernel", module.built_in ? "Boot" : "Loaded",
                               state_text(module.state), "OK", can_stop ? "TRUE" : "FALSE", "FALSE",
                               module.built_in ? "-" : std::to_string(module.size),
                               module.built_in ? "-" : std::to_string(module.users),
                               module.built_in ? "-" : joined(module.used_by), printable(module.path.text())});
  }
  // An empty list still prints the table header, followed by this line.
  if (list.modules.empty()) report.line(not_available("no modules visible"));
  report.line();
  if (verbose) {
    report.line("Accept Stop: TRUE when no module or user holds the module (it could be unloaded).");
    report.line("\"-\": built into the kernel, so it has no size, users or file of its own.");
  }
  // Notes gathered while reading the module lists follow the table in both modes.
  for (const std::string& note : list.notes) report.line(note);
  return 0;
}

}  // namespace cmd_standin
