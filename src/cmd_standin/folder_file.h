// Files of a folder that cmd reads, writes or hands on by name: the targets
// of ">" and ">>", copy's sources and destination, what del removes and
// what notepad shows. The program runs with high rights in a folder others
// may write, so such a file is only ever a regular file right in that
// folder: a link is never followed, a FIFO or device that someone planted
// under the name is never waited on, read or written, and a mount point is
// never touched at all (the mount table says which entries are mount
// points, so a mount whose server hangs cannot hold the command).
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_set>

namespace cmd_standin {

// A name in the current folder itself: not empty, no path separator, not
// "." or "..".
bool is_plain_name(std::string_view name);

// `name` in `folder` as one path, with one separator between them also
// when the folder is the root.
std::string path_in_folder(const std::string& folder, std::string_view name);

// A folder opened for using its entries by name, with its absolute path and
// the mount points of the mount table, read once. Closed with the object.
class Folder {
 public:
  // `path` may pass through links: the folder is the one it leads to.
  Folder(const std::string& path, const std::string& proc_root);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }  // errno when it could not be opened
  const std::string& path() const { return path_; }  // absolute, links resolved
  std::string path_of(std::string_view name) const;
  // Whether its entry `name` is a mount point; such an entry belongs to
  // another file system and is never statted or opened.
  bool holds_mount_point(std::string_view name) const;

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string path_;
  std::unordered_set<std::string> mount_points_;
};

// What stands under a name of a folder, without following a link and
// without entering a mount point.
struct FolderEntry {
  bool mount_point = false;  // then never statted: `error` and `info` are unset
  int error = 0;             // errno of the stat
  struct stat info {};
};

FolderEntry look_at_entry(const Folder& folder, const std::string& name);

struct FolderFile {
  int fd = -1;
  int error = 0;  // errno when it could not be opened or is not a regular file
  struct stat info {};  // of the open descriptor
};

// Whether both are the same file, under whatever names they were opened.
bool same_file(const FolderFile& a, const FolderFile& b);

// Opens (creating it when missing) the regular file `name` of `folder` for
// writing, at its end with `append`. It is never emptied here, so that a
// file that is then refused keeps its contents.
FolderFile open_folder_file_for_writing(const Folder& folder, const std::string& name, bool append);

// Opens the regular file `name` of `folder` for reading.
FolderFile open_folder_file_for_reading(const Folder& folder, const std::string& name);

}  // namespace cmd_standin
