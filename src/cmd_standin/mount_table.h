// The mount table of this process (<proc>/self/mountinfo): which file
// system holds a folder, and which paths are mount points, so walks stop at
// them without touching them (a hung network mount is never statted).
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace cmd_standin {

struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;         // the part of the file system mounted here
  std::string mount_point;  // unescaped
  std::string fs_type;
  std::string source;       // device or server
  std::string options;
};

struct MountTable {
  std::vector<MountEntry> entries;
  int error = 0;  // errno when mountinfo could not be read

  // The entry of the file system with this device number, preferring the
  // mount whose point is the longest prefix of `path`.
  const MountEntry* find(unsigned major, unsigned minor, std::string_view path) const;
  std::unordered_set<std::string> mount_points() const;
};

MountTable read_mount_table(const std::string& proc_root);
MountTable parse_mount_table(std::string_view mountinfo);

// Whether the absolute `path` lies inside the folder `folder` ("/" holds
// every other absolute path).
bool is_below(std::string_view path, std::string_view folder);

// The folders at or below `root` that have a mount point somewhere beneath
// them. A walk looks up its entries in the mount table only inside these, so
// the lookups cost nothing in the (usual) folders that hold no mount point.
std::unordered_set<std::string> folders_holding_mount_points(const std::unordered_set<std::string>& points,
                                                            const std::string& root);

// "\040" -> " " as mountinfo escapes blanks, tabs, newlines and backslashes.
std::string unescape_mount_path(std::string_view text);

// File system types whose calls may hang when the server is gone.
bool is_network_fs(std::string_view fs_type);

}  // namespace cmd_standin
