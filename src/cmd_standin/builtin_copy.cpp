// copy WILDCARD DEST: joins every matching file of the current folder into
// DEST, byte for byte, in name order, and never reads DEST itself into
// DEST. It prints each name it joins and cmd's count line; a join of
// several files into one counts as one file copied, as cmd counts it. When
// DEST is a folder, each matching file is copied into it instead.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands.h"
#include "report_writer.h"
#include "text_file.h"
#include "wildcard.h"

namespace cmd_standin {

namespace {

std::string count_line(std::size_t count) {
  return pad_left(std::to_string(count), 9) + " file(s) copied.\n";
}

// Appends the whole of `from` to `to`. False on a read or write error.
bool append_file(int from, int to) {
  char buffer[1 << 16];
  while (true) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    ssize_t done = 0;
    while (done < got) {
      ssize_t wrote = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (wrote < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += wrote;
    }
  }
}

bool has_separator(const std::string& name) {
  return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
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
  if (has_separator(pattern)) {
    context.err.write("The system cannot find the path specified.\n");
    return 1;
  }
  int dir_fd = ::open(context.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    context.err.write("The system cannot find the path specified.\n");
    return 1;
  }

  // The destination may exist already; it is left out by name and by file
  // identity, so a link to it under a matching name is not joined either.
  struct stat destination_stat {};
  bool destination_exists = ::fstatat(dir_fd, destination.c_str(), &destination_stat, 0) == 0;
  bool into_folder = destination_exists && S_ISDIR(destination_stat.st_mode);

  std::vector<std::string> sources;
  std::vector<std::string> candidates = has_wildcard(pattern)
                                            ? matching_names(dir_fd, pattern)
                                            : std::vector<std::string>{pattern};
  for (const std::string& name : candidates) {
    if (name == destination) continue;
    struct stat source_stat {};
    if (::fstatat(dir_fd, name.c_str(), &source_stat, 0) != 0) continue;
    if (!S_ISREG(source_stat.st_mode)) continue;
    if (destination_exists && source_stat.st_dev == destination_stat.st_dev &&
        source_stat.st_ino == destination_stat.st_ino)
      continue;
    sources.push_back(name);
  }
  if (sources.empty()) {
    ::close(dir_fd);
    context.err.write("The system cannot find the file specified.\n");
    context.out.write(count_line(0));
    return 1;
  }

  bool print_names = has_wildcard(pattern);
  int status = 0;
  std::size_t copied = 0;
  if (into_folder) {
    int target_dir = ::openat(dir_fd, destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& name : sources) {
      if (print_names) context.out.write(name + "\n");
      int from = ::openat(dir_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      int to = target_dir < 0 ? -1
                              : ::openat(target_dir, name.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (from >= 0 && to >= 0 && append_file(from, to)) {
        ++copied;
      } else {
        context.err.write("Access is denied.\n");
        status = 1;
      }
      if (from >= 0) ::close(from);
      if (to >= 0) ::close(to);
    }
    if (target_dir >= 0) ::close(target_dir);
  } else {
    int to = ::openat(dir_fd, destination.c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (to < 0) {
      ::close(dir_fd);
      context.err.write("Access is denied.\n");
      context.out.write(count_line(0));
      return 1;
    }
    bool all_ok = true;
    for (const std::string& name : sources) {
      if (print_names) context.out.write(name + "\n");
      int from = ::openat(dir_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      if (from < 0 || !append_file(from, to)) {
        context.err.write(name + ": " + reason_for_error(errno) + "\n");
        all_ok = false;
      }
      if (from >= 0) ::close(from);
    }
    ::close(to);
    copied = 1;
    if (!all_ok) status = 1;
  }
  ::close(dir_fd);
  context.out.write(count_line(copied));
  return status;
}

}  // namespace cmd_standin
