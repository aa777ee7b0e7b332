// compact: the files of the current folder with their apparent size
// (st_size) and the space they take (st_blocks), the resulting ratio, and
// cmd's totals. The "C" mark and the folder's line come from the file
// system's compression flag (FS_IOC_GETFLAGS, a read-only query) where the
// file system has one. Folders are not listed; a mount point among the
// files is named with the reason it has no figures.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands.h"
#include "dir_reader.h"
#include "folder_file.h"
#include "report_writer.h"
#include "text_file.h"
#include "volume_info.h"
#include "wildcard.h"

namespace cmd_standin {

namespace {

// 1: compressed, 0: not, -1: the file system keeps no such flag.
int compression_flag(int fd) {
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return -1;
  return (flags & FS_COMPR_FL) != 0 ? 1 : 0;
}

// Opens the regular file `name` to ask for its compression flag. What is
// open is checked again before the query, so a device or FIFO swapped in
// since the name was looked at is never sent the ioctl: false then, and the
// entry is passed over. `info` and `flag` become the open file's; a file
// that cannot be opened keeps the figures it was looked at with, flagless.
bool query_compression(const Folder& folder, const std::string& name, struct stat& info, int& flag) {
  int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular) flag = compression_flag(fd);
  ::close(fd);
  return regular;
}

std::string ratio_text(std::uint64_t size, std::uint64_t allocated) {
  double ratio = allocated == 0 ? 1.0 : static_cast<double>(size) / static_cast<double>(allocated);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", ratio);
  return text;
}

}  // namespace

int tool_compact(CommandContext& context, const CommandArgs& args) {
  if (!args.empty()) return invalid_argument(context, "compact", args[0]);
  Folder folder(context.folder, context.roots.proc);
  if (folder.fd() < 0) {
    context.err.write("The system cannot find the path specified.\n");
    return 1;
  }
  VolumeInfo volume = read_volume_info(context.roots, context.folder, context.statfs_timeout);
  ReportWriter report(context.out);
  report.line();
  report.line(" Listing " + printable(path_in_folder(volume.found ? volume.folder : context.folder, "")));
  int folder_flag = compression_flag(folder.fd());
  if (folder_flag < 0)
    report.line(" New files added to this directory will not be compressed (" +
                (volume.fs_type.empty() ? std::string("this file system") : volume.fs_type) +
                " keeps no compression flag).");
  else if (folder_flag == 1)
    report.line(" New files added to this directory will be compressed.");
  else
    report.line(" New files added to this directory will not be compressed.");
  report.line();

  // Only the names are read here: a folder is never listed, and a mount
  // point is known from the mount table, so neither is statted (a hung
  // network mount would hold the whole listing).
  std::vector<std::string> names;
  for_each_entry(folder.fd(), [&](const char* name, EntryKind kind) {
    if (kind != EntryKind::Folder) names.emplace_back(name);
  });
  std::sort(names.begin(), names.end(), name_before);

  std::uint64_t files = 0, compressed = 0, total_size = 0, total_allocated = 0;
  for (const std::string& name : names) {
    FolderEntry entry = look_at_entry(folder, name);
    if (entry.mount_point) {
      report.line(pad_left("n/a", 9) + " : " + pad_left("n/a", 9) + " = n/a        " + printable(name) +
                  "  [another file system: not examined]");
      continue;
    }
    if (entry.error != 0 || !S_ISREG(entry.info.st_mode)) continue;
    struct stat info = entry.info;
    int flag = -1;
    if (!query_compression(folder, name, info, flag)) continue;
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t allocated = static_cast<std::uint64_t>(info.st_blocks) * 512;
    ++files;
    if (flag == 1) ++compressed;
    total_size += size;
    total_allocated += allocated;
    report.line(pad_left(std::to_string(size), 9) + " : " + pad_left(std::to_string(allocated), 9) +
                " = " + ratio_text(size, allocated) + " to 1 " + (flag == 1 ? "C" : " ") + " " +
                printable(name));
  }
  report.line();
  report.line("Of " + with_thousands(files) + " files within 1 directories");
  report.line(with_thousands(compressed) + " are compressed and " + with_thousands(files - compressed) +
              " are not compressed.");
  report.line(with_thousands(total_size) + " total bytes of data are stored in " +
              with_thousands(total_allocated) + " bytes.");
  report.line("The compression ratio is " + ratio_text(total_size, total_allocated) + " to 1.");
  return 0;
}

}  // namespace cmd_standin
