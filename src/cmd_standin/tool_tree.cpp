// tree /f: the current folder and every folder below it with their files,
// drawn as Windows' tree draws them (files first, then folders; "├───",
// "└───" and "│" in UTF-8). Entries are sorted as the Windows file systems
// list them (case-blind name order). The walk never crosses into another
// file system (mount points are listed but not entered, and never touched),
// never follows links, streams its output, and keeps in memory only the
// folder names still to visit along the current path, so a tree of
// millions of files stays small. Names with control bytes or bytes that
// are not UTF-8 are written as \xNN.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands.h"
#include "dir_reader.h"
#include "mount_table.h"
#include "report_writer.h"
#include "text_file.h"
#include "volume_info.h"
#include "wildcard.h"

namespace cmd_standin {

namespace {

constexpr std::string_view kBranch = "\u251c\u2500\u2500\u2500";  // ├───
constexpr std::string_view kLast = "\u2514\u2500\u2500\u2500";    // └───
constexpr std::string_view kPipe = "\u2502   ";                  // │
constexpr std::string_view kSpace = "    ";

struct Frame {
  int fd = -1;
  std::string path;    // absolute, for the mount point check
  std::string prefix;  // drawing to the left of this folder's entries
  std::vector<std::string> folders;
  std::size_t next = 0;
};

struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> folders;  // entered later
  std::vector<std::string> not_entered;  // mount points and other devices
  int error = 0;
};

Listing list_folder(int fd, const std::string& path, dev_t device,
                    const std::unordered_set<std::string>& mount_points) {
  Listing listing;
  listing.error = for_each_entry(fd, [&](const char* name, EntryKind kind) {
    if (kind == EntryKind::Unknown) {
      struct stat info {};
      if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        kind = S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::File;
      else
        kind = EntryKind::File;
    }
    if (kind != EntryKind::Folder) {
      listing.files.emplace_back(name);
      return;
    }
    std::string child = path == "/" ? "/" + std::string(name) : path + "/" + name;
    if (mount_points.count(child) != 0)
      listing.not_entered.emplace_back(name);
    else
      listing.folders.emplace_back(name);
  });
  (void)device;
  std::sort(listing.files.begin(), listing.files.end(), name_before);
  // Folders not entered are still drawn as folders, in order with the rest.
  for (std::string& name : listing.not_entered) listing.folders.push_back("\x01" + name);
  std::sort(listing.folders.begin(), listing.folders.end(),
            [](const std::string& a, const std::string& b) {
              std::string_view na = a, nb = b;
              if (!na.empty() && na[0] == '\x01') na.remove_prefix(1);
              if (!nb.empty() && nb[0] == '\x01') nb.remove_prefix(1);
              return name_before(na, nb);
            });
  listing.not_entered.clear();
  return listing;
}

void raise_file_limit() {
  rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int tool_tree(CommandContext& context, const CommandArgs& args) {
  bool show_files = false;
  for (const std::string& arg : args) {
    if (equals_ci(arg, "/f"))
      show_files = true;
    else if (equals_ci(arg, "/a"))
      continue;
    else
      return invalid_argument(context, "tree", arg);
  }
  raise_file_limit();
  const auto deadline = std::chrono::steady_clock::now() + context.walk_budget;
  ReportWriter report(context.out);
  VolumeInfo volume = read_volume_info(context.roots, context.folder, context.statfs_timeout);
  if (!volume.found) {
    context.err.write("Invalid path - " + context.folder + "\n");
    return 1;
  }
  if (volume.has_label)
    report.line("Folder PATH listing for volume " + printable(volume.label));
  else
    report.line("Folder PATH listing");
  report.line("Volume serial number is " + volume.serial.text());
  report.line(printable(volume.folder));

  auto mount_points = read_mount_table(context.roots.proc).mount_points();
  mount_points.erase(volume.folder);

  std::vector<Frame> stack;
  int root_fd = ::open(context.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_fd < 0) {
    report.line(not_available("cannot list the folder: " + reason_for_error(errno)));
    return 1;
  }
  std::string line;
  bool root_has_folders = false;
  std::size_t entries = 0;
  bool stopped = false;

  // Writes one folder's files and pushes a frame for its subfolders.
  auto enter = [&](int fd, std::string path, std::string prefix) {
    Listing listing = list_folder(fd, path, volume.device, mount_points);
    entries += listing.files.size() + listing.folders.size();
    bool has_folders = !listing.folders.empty();
    std::string_view lead = has_folders ? kPipe : kSpace;
    if (listing.error != 0) {
      line.assign(prefix).append(lead).append(not_available("cannot list: " + reason_for_error(listing.error)));
      report.line(line);
    }
    if (show_files && !listing.files.empty()) {
      for (const std::string& name : listing.files) {
        line.assign(prefix).append(lead).append(printable(name));
        report.line(line);
      }
      line.assign(prefix).append(lead);
      report.line(line);
    }
    if (stack.empty()) root_has_folders = has_folders;
    Frame frame;
    frame.fd = fd;
    frame.path = std::move(path);
    frame.prefix = std::move(prefix);
    frame.folders = std::move(listing.folders);
    stack.push_back(std::move(frame));
  };

  enter(root_fd, volume.folder, "");
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next >= top.folders.size()) {
      ::close(top.fd);
      stack.pop_back();
      continue;
    }
    if (std::chrono::steady_clock::now() > deadline || !context.out.good()) {
      stopped = true;
      break;
    }
    std::string name = std::move(top.folders[top.next]);
    bool last = ++top.next == top.folders.size();
    bool not_entered = !name.empty() && name[0] == '\x01';
    if (not_entered) name.erase(0, 1);
    line.assign(top.prefix).append(last ? kLast : kBranch).append(printable(name));
    std::string child_prefix = top.prefix + std::string(last ? kSpace : kPipe);
    std::string child_path = top.path == "/" ? "/" + name : top.path + "/" + name;
    if (not_entered) {
      line.append("  [another file system: not entered]");
      report.line(line);
      continue;
    }
    report.line(line);
    int fd = ::openat(top.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      report.line(child_prefix + kSpace.data() + not_available("cannot open: " + reason_for_error(errno)));
      continue;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_dev != volume.device) {
      ::close(fd);
      report.line(child_prefix + std::string(kSpace) + "[another file system: not entered]");
      continue;
    }
    enter(fd, std::move(child_path), std::move(child_prefix));
  }
  if (stopped) {
    for (Frame& frame : stack) ::close(frame.fd);
    report.line();
    report.line("The listing stopped after " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(context.walk_budget).count()) +
                " s (" + with_thousands(entries) + " entries listed): the tree is larger than this walk may take.");
    return 1;
  }
  if (!root_has_folders) {
    report.line("No subfolders exist ");
    report.line();
  }
  return 0;
}

}  // namespace cmd_standin
