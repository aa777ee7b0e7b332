// chkdsk: a read-only check of the file system that holds the current
// folder. It reports the type and the figures of statvfs, then walks the
// whole file system from its mount point (never into another one, never
// through a link, bounded in time) counting folders, files and bytes, and
// names every entry it cannot read. It writes nothing to the disk and runs
// no fsck.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bounded_call.h"
#include "commands.h"
#include "dir_reader.h"
#include "folder_file.h"
#include "mount_table.h"
#include "open_file_limit.h"
#include "report_writer.h"
#include "text_file.h"
#include "volume_info.h"

namespace cmd_standin {

namespace {

constexpr std::size_t kProblemLinesShown = 200;

struct WalkCounts {
  std::uint64_t folders = 0;
  std::uint64_t files = 0;
  std::uint64_t file_bytes = 0;
  std::uint64_t file_kb_allocated = 0;
  std::uint64_t folder_kb_allocated = 0;
  std::uint64_t not_entered = 0;  // mount points of other file systems
  std::vector<std::string> not_entered_paths;
  std::uint64_t problems = 0;
  std::vector<std::string> problem_lines;
  bool stopped = false;
};

void note_problem(WalkCounts& counts, const std::string& what) {
  ++counts.problems;
  if (counts.problem_lines.size() < kProblemLinesShown) counts.problem_lines.push_back(what);
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// What every folder of one walk is counted against and into.
struct Walk {
  dev_t device = 0;  // of the file system walked
  const std::unordered_set<std::string>& mount_points;
  std::chrono::steady_clock::time_point deadline;
  WalkCounts& counts;
  std::size_t since_clock = 0;  // entries since the clock was last read
};

// Counts the folder open at `fd`, whose path is `path` and whose own stat is
// `self`, and its entries; gives back the subfolders to enter, in the order
// they were listed.
std::vector<std::string> list_folder(int fd, const struct stat& self, const std::string& path, Walk& walk) {
  WalkCounts& counts = walk.counts;
  ++counts.folders;
  counts.folder_kb_allocated += static_cast<std::uint64_t>(self.st_blocks) / 2;
  std::vector<std::string> folders;
  int error = for_each_entry(fd, [&](const char* name, EntryKind) {
    if (++walk.since_clock == 4096) {
      walk.since_clock = 0;
      if (std::chrono::steady_clock::now() > walk.deadline) counts.stopped = true;
    }
    if (counts.stopped) return;
    std::string child = path_in_folder(path, name);
    // Checked before any stat, whatever the entry's type (a file can be a
    // mount point too): a hung network mount is never touched.
    if (walk.mount_points.count(child) != 0) {
      ++counts.not_entered;
      if (counts.not_entered_paths.size() < kProblemLinesShown) counts.not_entered_paths.push_back(child);
      return;
    }
    struct stat info {};
    if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      note_problem(counts, "Cannot read " + printable(child) + ": " + reason_for_error(errno));
      return;
    }
    if (S_ISDIR(info.st_mode)) {
      if (info.st_dev != walk.device)
        ++counts.not_entered;
      else
        folders.emplace_back(name);
      return;
    }
    ++counts.files;
    counts.file_bytes += static_cast<std::uint64_t>(info.st_size);
    counts.file_kb_allocated += static_cast<std::uint64_t>(info.st_blocks) / 2;
  });
  if (error != 0) note_problem(counts, "Cannot list folder " + printable(path) + ": " + reason_for_error(error));
  return folders;
}

// One folder on the path being walked. It stays open while its subfolders
// are walked, and each is opened relative to it, so that a folder swapped
// for a link anywhere above is never followed. The path is kept once for
// the whole walk; a frame only remembers how long it was in its folder.
struct Frame {
  int fd = -1;
  std::size_t path_length = 0;
  std::vector<std::string> folders;  // still to enter, the last first
};

// Depth first, the last listed subfolder first, as a stack of pending
// folders would take them.
void walk_from(const std::string& start, Walk& walk) {
  WalkCounts& counts = walk.counts;
  std::string path = start;
  std::vector<Frame> stack;
  auto enter = [&](int fd, const struct stat& self) {
    Frame frame;
    frame.fd = fd;
    frame.path_length = path.size();
    frame.folders = list_folder(fd, self, path, walk);
    stack.push_back(std::move(frame));
  };
  struct stat self {};
  int root = ::open(start.c_str(), kFolderFlags);
  if (root < 0) {
    note_problem(counts, "Cannot read folder " + printable(start) + ": " + reason_for_error(errno));
    return;
  }
  ::fstat(root, &self);
  enter(root, self);
  while (!stack.empty() && !counts.stopped) {
    Frame& top = stack.back();
    if (top.folders.empty()) {
      ::close(top.fd);
      stack.pop_back();
      continue;
    }
    std::string name = std::move(top.folders.back());
    top.folders.pop_back();
    path.resize(top.path_length);
    if (path != "/") path.push_back('/');
    path.append(name);
    int fd = ::openat(top.fd, name.c_str(), kFolderFlags);
    if (fd < 0) {
      note_problem(counts, "Cannot read folder " + printable(path) + ": " + reason_for_error(errno));
      continue;
    }
    // Another file system mounted there since the folder was listed is not
    // entered either.
    if (::fstat(fd, &self) == 0 && self.st_dev != walk.device) {
      ++counts.not_entered;
      ::close(fd);
      continue;
    }
    enter(fd, self);
  }
  for (Frame& frame : stack) ::close(frame.fd);
}

std::string kb_line(std::uint64_t kb, const std::string& what) {
  return pad_left(with_thousands(kb), 15) + " KB " + what;
}

}  // namespace

int tool_chkdsk(CommandContext& context, const CommandArgs& args) {
  for (const std::string& arg : args) {
    if (equals_ci(arg, "/f") || equals_ci(arg, "/r") || equals_ci(arg, "/x")) {
      context.err.write("This stand-in of chkdsk only checks, read-only: " + arg +
                        " (which would repair) is not offered.\n");
      return 1;
    }
    return invalid_argument(context, "chkdsk", arg);
  }
  ReportWriter report(context.out);
  auto started = std::chrono::steady_clock::now();
  VolumeInfo volume = read_volume_info(context.roots, context.folder, context.statfs_timeout);
  if (!volume.found) {
    context.err.write("The system cannot find the path specified.\n");
    return 1;
  }
  std::string type = volume.fs_type.empty() ? std::string("UNKNOWN") : to_upper_ascii(volume.fs_type);
  report.line("The type of the file system is " + type + ".");
  if (volume.has_label)
    report.line("Volume label is " + printable(volume.label) + ".");
  else
    report.line(volume.no_label_reason.empty() ? "The volume has no label."
                                               : "Volume label: " + not_available(volume.no_label_reason) + ".");
  report.line("Volume Serial Number is " + volume.serial.text());
  std::string walk_root = volume.mount_point.empty() ? volume.folder : volume.mount_point;
  report.line("File system of " + printable(volume.folder) + ", mounted at " + printable(walk_root) +
              " from " + (volume.source.empty() ? std::string("?") : printable(volume.source)) + ".");
  report.line();
  report.line("WARNING!  /F parameter not specified.");
  report.line("Running CHKDSK in read-only mode.");
  report.line();

  BoundedStatvfs fs = bounded_statvfs(context.folder, context.statfs_timeout);
  if (fs.timed_out) {
    report.line("The file system did not answer within " +
                std::to_string(context.statfs_timeout.count()) +
                " ms (a hung network mount?): it was skipped and not walked.");
    return 1;
  }

  auto mount_points = read_mount_table(context.roots.proc).mount_points();
  mount_points.erase(walk_root);
  raise_open_file_limit();
  WalkCounts counts;
  report.line("Stage 1: Examining basic file system structure ...");
  Walk walk{volume.device, mount_points, started + context.walk_budget, counts};
  walk_from(walk_root, walk);
  report.line("  " + with_thousands(counts.files + counts.folders) + " file records processed.");
  report.line("File verification completed.");
  report.line();
  report.line("Stage 2: Examining file name linkage ...");
  report.line("  " + with_thousands(counts.folders) + " index entries processed.");
  if (counts.not_entered > 0)
    report.line("  " + with_thousands(counts.not_entered) +
                " mount points of other file systems were not entered:");
  for (const std::string& path : counts.not_entered_paths) report.line("    " + printable(path));
  report.line("Index verification completed.");
  report.line();
  for (const std::string& problem : counts.problem_lines) report.line(problem);
  if (counts.problems > counts.problem_lines.size())
    report.line("... and " + with_thousands(counts.problems - counts.problem_lines.size()) +
                " more entries that could not be read.");
  if (counts.stopped) {
    report.line("The walk stopped after " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(context.walk_budget).count()) +
                " s: the figures below cover only the part walked.");
  } else if (counts.problems == 0) {
    report.line("The stand-in has scanned the file system and found no problems.");
    report.line("No further action is required.");
  } else {
    report.line("The stand-in has scanned the file system; " + with_thousands(counts.problems) +
                " entries could not be read (listed above; most need root).");
  }
  report.line();

  if (!fs.ok) {
    report.line("Space figures: " + not_available(reason_for_error(fs.error)));
    return 0;
  }
  std::uint64_t unit = fs.info.f_frsize != 0 ? fs.info.f_frsize : fs.info.f_bsize;
  std::uint64_t total_kb = fs.info.f_blocks * unit / 1024;
  std::uint64_t free_kb = fs.info.f_bavail * unit / 1024;
  std::uint64_t reserved_kb = (fs.info.f_bfree - fs.info.f_bavail) * unit / 1024;
  std::uint64_t used_kb = total_kb - fs.info.f_bfree * unit / 1024;
  std::uint64_t walked_kb = counts.file_kb_allocated + counts.folder_kb_allocated;
  report.line(kb_line(total_kb, "total disk space."));
  report.line(kb_line(counts.file_kb_allocated, "in " + with_thousands(counts.files) + " files."));
  report.line(kb_line(counts.folder_kb_allocated, "in " + with_thousands(counts.folders) + " indexes."));
  report.line(pad_left("n/a", 15) + " KB in bad sectors (not tested: a read-only check reads no sectors).");
  report.line(kb_line(used_kb > walked_kb ? used_kb - walked_kb : 0,
                      "in use by the system (metadata, journal and entries not read)."));
  report.line(kb_line(reserved_kb, "reserved for root."));
  report.line(kb_line(free_kb, "available on disk."));
  report.line();
  report.line(pad_left(with_thousands(unit), 15) + " bytes in each allocation unit.");
  report.line(pad_left(with_thousands(fs.info.f_blocks), 15) + " total allocation units on disk.");
  report.line(pad_left(with_thousands(fs.info.f_bavail), 15) + " allocation units available on disk.");
  report.line(pad_left(with_thousands(fs.info.f_files), 15) + " total file records (inodes).");
  report.line(pad_left(with_thousands(fs.info.f_ffree), 15) + " file records free.");
  report.line(pad_left(with_thousands(counts.file_bytes), 15) + " bytes of data in the files walked.");
  return counts.stopped ? 1 : 0;
}

}  // namespace cmd_standin
