// copy WILDCARD DEST: joins every matching regular file of the current
// folder into DEST, byte for byte, in name order, and never reads DEST
// itself into DEST. It prints each name it joins and cmd's count line; a
// join of several files into one counts as one file copied, as cmd counts
// it, and only when every byte of it was written. A link, FIFO, device,
// folder or mount point that matches is passed over. DEST follows the rule of a
// redirection's target: a plain name of the current folder that is, or
// becomes, a regular file; anything else is refused.
#include <cerrno>
#include <optional>
#include <unistd.h>

#include "commands.h"
#include "error_message.h"
#include "folder_file.h"
#include "report_writer.h"
#include "wildcard.h"

namespace cmd_standin {

namespace {

std::string count_line(std::size_t count) {
  return pad_left(std::to_string(count), 9) + " file(s) copied.\n";
}

// Appends the whole of `from` to `to`. 0, or the errno of the failed read
// or of the first failed write so far (`to` writes in large blocks, so a
// failure may show only at a later source or at the close).
int append_file(int from, FdOutput& to) {
  char buffer[1 << 16];
  while (to.good()) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    to.write(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  return to.error();
}

// The destination, opened when the first source is found, so that a copy
// with nothing to join creates nothing, and emptied only when a source
// other than itself is joined into it.
struct Join {
  const Folder* folder = nullptr;
  std::string destination;
  FolderFile file;
  std::optional<FdOutput> out;
  bool started = false;
  int error = 0;  // the first failed open, read or write
};

void join_source(CommandContext& context, const FolderFile& source, const std::string& name,
                 bool print_name, Join& join) {
  if (!join.out) {
    join.file = open_folder_file_for_writing(*join.folder, join.destination, false);
    if (join.file.fd < 0) {
      join.error = join.file.error;
      return;
    }
    join.out.emplace(join.file.fd);
  }
  if (same_file(source, join.file)) return;
  if (!join.started && ::ftruncate(join.file.fd, 0) != 0) {
    join.error = errno;
    return;
  }
  join.started = true;
  if (print_name) context.out.write(name + "\n");
  join.error = append_file(source.fd, *join.out);
}

}  // namespace

int builtin_copy(CommandContext& context, const CommandArgs& args) {
  std::vector<std::string> names;
  for (const std::string& arg : args) {
    // /y, /b, /a, /v change nothing here: the join is always byte for byte
    // and an existing destination is always replaced.
    if (arg.size() == 2 && arg[0] == '/') continue;
    names.push_back(arg);
  }
  if (names.size() != 2) {
    context.err.write("The syntax of the command is incorrect.\n");
    return 1;
  }
  const std::string& pattern = names[0];
  const std::string& destination = names[1];
  if (!is_plain_name(pattern)) {
    context.err.write("The system cannot find the path specified.\n");
    return 1;
  }
  if (!is_plain_name(destination)) {
    context.err.write("The system cannot find the path specified.\n");
    context.out.write(count_line(0));
    return 1;
  }
  Folder folder(context.folder, context.roots.proc);
  if (folder.fd() < 0) {
    context.err.write("The system cannot find the path specified.\n");
    return 1;
  }

  bool wildcard = has_wildcard(pattern);
  std::vector<std::string> candidates =
      wildcard ? matching_names(folder.fd(), pattern) : std::vector<std::string>{pattern};
  Join join;
  join.folder = &folder;
  join.destination = destination;
  for (const std::string& name : candidates) {
    FolderFile source = open_folder_file_for_reading(folder, name);
    if (source.fd < 0) continue;
    join_source(context, source, name, wildcard, join);
    ::close(source.fd);
    if (join.error != 0) break;
  }
  if (join.out) {
    int close_error = join.out->close();
    if (join.error == 0) join.error = close_error;
  }

  if (join.error != 0) {
    context.err.write(message_for_error(join.error) + "\n");
  } else if (!join.started) {
    context.err.write("The system cannot find the file specified.\n");
  } else {
    context.out.write(count_line(1));
    return 0;
  }
  context.out.write(count_line(0));
  return 1;
}

}  // namespace cmd_standin
