// Every command the stand-in knows: cmd's built-ins and the console tools.
// Each takes its arguments without the command name and returns the exit
// status; what it reports goes to context.out, errors to context.err.
#pragma once

#include "command_context.h"

namespace cmd_standin {

int builtin_cd(CommandContext& context, const CommandArgs& args);
int builtin_copy(CommandContext& context, const CommandArgs& args);
int builtin_del(CommandContext& context, const CommandArgs& args);
int builtin_ver(CommandContext& context, const CommandArgs& args);

int tool_systeminfo(CommandContext& context, const CommandArgs& args);
int tool_vol(CommandContext& context, const CommandArgs& args);
int tool_compact(CommandContext& context, const CommandArgs& args);
int tool_driverquery(CommandContext& context, const CommandArgs& args);
int tool_gpresult(CommandContext& context, const CommandArgs& args);
int tool_tasklist(CommandContext& context, const CommandArgs& args);
int tool_netstat(CommandContext& context, const CommandArgs& args);
int tool_ipconfig(CommandContext& context, const CommandArgs& args);
int tool_tree(CommandContext& context, const CommandArgs& args);
int tool_chkdsk(CommandContext& context, const CommandArgs& args);
int tool_notepad(CommandContext& context, const CommandArgs& args);

// The command of that name (case-blind, ".exe" or ".com" allowed); null
// when there is none.
CommandFunction find_command(std::string_view name);

// cmd's answer to an invalid switch of a tool, on standard error.
int invalid_argument(CommandContext& context, std::string_view tool, std::string_view arg);

}  // namespace cmd_standin
