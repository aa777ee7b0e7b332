// The interpreter: takes cmd's parameters ("/c  tree /f > log_18.$tmp"),
// sets up the redirection and runs the one command.
#pragma once

#include <string_view>

#include "command_context.h"

namespace cmd_standin {

// Runs the parameters with stdout/stderr as given by the context. The
// redirection, when there is one, is opened in context.folder and the
// command writes there instead of context.out; a failed write or close of
// that file is said on context.err and makes the status non-zero.
int run_parameters(CommandContext& context, std::string_view parameters);

// Closes the output a command wrote to. When a write or the close failed,
// says cmd's message for it on `err` and turns a status of 0 into 1, so a
// report cut short is never taken for a success.
int close_command_output(FdOutput& out, Output& err, int status);

}  // namespace cmd_standin
