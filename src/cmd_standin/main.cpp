// The stand-in command interpreter. The runtime starts it as "cmd" with
// cmd's parameters as one argument ("/c  vol > log_02.$tmp"); a person may
// also type the words separately ("cmd /c ver"), which are joined with
// blanks. Nothing is ever handed to a shell.
#include <csignal>
#include <string>

#include "command_context.h"
#include "interpreter.h"
#include "output.h"

int main(int argc, char** argv) {
  // A reader that closes the pipe must end the report, not kill us silently
  // in the middle of a write to a file.
  std::signal(SIGPIPE, SIG_IGN);
  std::string parameters;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) parameters.push_back(' ');
    parameters += argv[i];
  }
  int status = 0;
  {
    cmd_standin::FdOutput out(1);
    cmd_standin::FdOutput err(2);
    cmd_standin::CommandContext context(out, err);
    status = cmd_standin::run_parameters(context, parameters);
    status = cmd_standin::close_command_output(out, err, status);
  }
  return status;
}
