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
#include <sys/stat.h>
#include <unistd.h>

#include "commands.h"
#include "dir_reader.h"
#include "mount_table.h"
#include "open_file_limit.h"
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

// One folder on the path being walked. The path and the drawing to the left
// of the entries are kept once, in strings shared by the whole walk, and each
// frame only remembers how long they were in its folder: a chain of nested
// folders then needs memory that grows with its depth, not with its square.
struct Frame {
  int fd = -1;
  std::size_t path_length = 0;
  std::size_t prefix_length = 0;
  bool holds_mount_points = false;  // some mount point lies below this folder
  std::vector<std::string> folders;
  std::size_t next = 0;
};

struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> folders;  // entered later
  std::vector<std::string> not_entered;  // mount points and other devices
  int error = 0;
};

// Whether `folder`/`name` is in the mount table; `folder` is given back as
// it came.
bool is_mount_point(std::string& folder, const char* name, const std::unordered_set<std::string>& mount_points) {
  std::size_t length = folder.size();
  if (folder != "/") folder.push_back('/');
  folder.append(name);
  bool found = mount_points.count(folder) != 0;
  folder.resize(length);
  return found;
}

EntryKind kind_by_stat(int fd, const char* name) {
  struct stat info {};
  if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) return EntryKind::Folder;
  return EntryKind::File;
}

// `folder` is the listed folder's path when it holds mount points, else null.
// A mount point is recognised by the mount table before anything else
// touches it, so a hung network mount is never statted.
Listing list_folder(int fd, std::string* folder, const std::unordered_set<std::string>& mount_points) {
  Listing listing;
  listing.error = for_each_entry(fd, [&](const char* name, EntryKind kind) {
    bool may_be_folder = kind == EntryKind::Folder || kind == EntryKind::Unknown;
    if (may_be_folder && folder != nullptr && is_mount_point(*folder, name, mount_points)) {
      listing.not_entered.emplace_back(name);
      return;
    }
    if (kind == EntryKind::Unknown) kind = kind_by_stat(fd, name);
    if (kind == EntryKind::Folder)
      listing.folders.emplace_back(name);
    else
      listing.files.emplace_back(name);
  });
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
  raise_open_file_limit();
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
  const auto holders = folders_holding_mount_points(mount_points, volume.folder);

  std::vector<Frame> stack;
  int root_fd = ::open(context.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_fd < 0) {
    report.line(not_available("cannot list the folder: " + reason_for_error(errno)));
    return 1;
  }
  std::string path = volume.folder;  // of the folder being listed
  std::string prefix;                // drawing to the left of its entries
  std::string line;
  bool root_has_folders = false;
  std::size_t entries = 0;
  bool stopped = false;

  // Writes the files of the folder at `path` and pushes a frame for its
  // subfolders.
  auto enter = [&](int fd, bool holds_mount_points) {
    Listing listing = list_folder(fd, holds_mount_points ? &path : nullptr, mount_points);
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
    frame.path_length = path.size();
    frame.prefix_length = prefix.size();
    frame.holds_mount_points = holds_mount_points;
    frame.folders = std::move(listing.folders);
    stack.push_back(std::move(frame));
  };

  enter(root_fd, holders.count(path) != 0);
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
    path.resize(top.path_length);
    prefix.resize(top.prefix_length);
    std::string name = std::move(top.folders[top.next]);
    bool last = ++top.next == top.folders.size();
    bool not_entered = !name.empty() && name[0] == '\x01';
    if (not_entered) name.erase(0, 1);
    line.assign(prefix).append(last ? kLast : kBranch).append(printable(name));
    if (not_entered) {
      line.append("  [another file system: not entered]");
      report.line(line);
      continue;
    }
    report.line(line);
    prefix.append(last ? kSpace : kPipe);
    int fd = ::openat(top.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      line.assign(prefix).append(kSpace).append(not_available("cannot open: " + reason_for_error(errno)));
      report.line(line);
      continue;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_dev != volume.device) {
      ::close(fd);
      line.assign(prefix).append(kSpace).append("[another file system: not entered]");
      report.line(line);
      continue;
    }
    if (path != "/") path.push_back('/');
    path.append(name);
    enter(fd, top.holds_mount_points && holders.count(path) != 0);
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
