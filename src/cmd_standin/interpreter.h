// The interpreter: takes cmd's parameters ("/c  tree /f > log_18.$tmp"),
// sets up the redirection and runs the one command.
#pragma once

#include <string_view>

#include "command_context.h"

namespace cmd_standin {

// Runs the parameters with stdout/stderr as given by the context. The
// redirection, when there is one, is opened in context.folder and the
// command writes there instead of context.out.
int run_parameters(CommandContext& context, std::string_view parameters);

}  // namespace cmd_standin
