// ver: says what answers in place of cmd, with the kernel's release.
#include "commands.h"
#include "text_file.h"

namespace cmd_standin {

int builtin_ver(CommandContext& context, const CommandArgs& args) {
  (void)args;  // cmd's ver takes no arguments and ignores any it is given
  auto release = read_first_line(context.roots.proc + "/sys/kernel/osrelease");
  std::string text = "\nVESTRAMOK command interpreter stand-in [Version 1.0] on Linux ";
  text += release ? *release : std::string("(kernel release not available on this kernel)");
  text += "\n";
  context.out.write(text);
  return 0;
}

}  // namespace cmd_standin
