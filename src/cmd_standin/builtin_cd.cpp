// cd: with no argument it prints the current folder, as cmd does. "cd\" and
// "cd FOLDER" change the folder of this process only, which ends right
// after, so nothing outlives it.
#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "commands.h"
#include "text_file.h"

namespace cmd_standin {

int builtin_cd(CommandContext& context, const CommandArgs& args) {
  std::vector<std::string> words;
  for (const std::string& arg : args)
    if (!equals_ci(arg, "/d")) words.push_back(arg);
  if (words.empty()) {
    char* path = ::realpath(context.folder.c_str(), nullptr);
    if (path == nullptr) {
      context.err.write("The system cannot find the path specified.\n");
      return 1;
    }
    context.out.write(path);
    context.out.write("\n");
    std::free(path);
    return 0;
  }
  std::string target = words[0];
  for (std::size_t i = 1; i < words.size(); ++i) target += " " + words[i];
  for (char& c : target)
    if (c == '\\') c = '/';
  std::string path = target.front() == '/' ? target : context.folder + "/" + target;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    context.err.write("The system cannot find the path specified.\n");
    return 1;
  }
  context.folder = resolved;
  std::free(resolved);
  return 0;
}

}  // namespace cmd_standin
