/*
 * Reads <proc>/self/mountinfo into MountEntry rows with the paths unescaped, then answers
 * questions about them: which entry holds a device and path, which paths are mount points, and
 * which folders under a root lead down to one. is_below is the path test they share, and
 * folders_holding_mount_points works on the set that mount_points returns.
 */
#include "mount_table.h"

#include <cstdlib>

#include "text_file.h"

namespace cmd_standin {

std::string unescape_mount_path(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() &&
        text[i + 1] >= '0' && text[i + 1] <= '3' && text[i + 2] >= '0' && text[i + 2] <= '7' &&
        text[i + 3] >= '0' && text[i + 3] <= '7') {
      // An escape is three octal digits, and the first one must be 0-3 so the value stays at most
      // 255: "\040" gives 4*8 = 32, a blank. A backslash not followed by such digits is copied as
      // it is.
      out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                      (text[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

MountTable parse_mount_table(std::string_view mountinfo) {
  MountTable table;
  for (std::string_view line : split_lines(mountinfo)) {
    auto words = split_blanks(line);
    // id parent major:minor root point options [optional...] - type source super
    if (words.size() < 7) continue;
    // Optional fields start at word 6 and end at the lone "-", and the type and source follow it.
    // In "36 35 98:0 /mnt1 /mnt/parent rw master:1 - ext3 /dev/root rw" the dash is word 7, so
    // fs_type is ext3 and source is /dev/root.
    std::size_t dash = 6;
    while (dash < words.size() && words[dash] != "-") ++dash;
    // A line with no dash, or without both words after the dash, is skipped.
    if (dash + 2 >= words.size()) continue;
    MountEntry entry;
    std::string_view device = words[2];
    auto colon = device.find(':');
    // A device field without a colon drops the whole line.
    if (colon == std::string_view::npos) continue;
    entry.major = static_cast<unsigned>(std::strtoul(std::string(device.substr(0, colon)).c_str(), nullptr, 10));
    entry.minor = static_cast<unsigned>(std::strtoul(std::string(device.substr(colon + 1)).c_str(), nullptr, 10));
    entry.root = unescape_mount_path(words[3]);
    entry.mount_point = unescape_mount_path(words[4]);
    entry.options = std::string(words[5]);
    entry.fs_type = std::string(words[dash + 1]);
    entry.source = unescape_mount_path(words[dash + 2]);
    table.entries.push_back(std::move(entry));
  }
  return table;
}

MountTable read_mount_table(const std::string& proc_root) {
  // 16 << 20 is 16 MiB, passed as read_text_file's size argument; on failure the table has no
  // entries and keeps the errno.
  TextFile file = read_text_file(proc_root + "/self/mountinfo", 16 << 20);
  if (!file.ok) {
    MountTable table;
    table.error = file.error;
    return table;
  }
  return parse_mount_table(file.text);
}

const MountEntry* MountTable::find(unsigned major, unsigned minor, std::string_view path) const {
  const MountEntry* best = nullptr;
  std::size_t best_length = 0;
  const MountEntry* any = nullptr;
  for (const MountEntry& entry : entries) {
    if (entry.major != major || entry.minor != minor) continue;
    any = &entry;  // later mounts hide earlier ones
    const std::string& point = entry.mount_point;
    bool prefix = path == point || is_below(path, point);
    // Using ">=" lets a later mount at the same point win a tie, in line with later mounts hiding
    // earlier ones.
    if (prefix && point.size() >= best_length) {
      best = &entry;
      best_length = point.size();
    }
  }
  // When no mount point covers the path, the last entry for that device is still returned; the
  // result is null only when the device is not in the table.
  return best != nullptr ? best : any;
}

std::unordered_set<std::string> MountTable::mount_points() const {
  std::unordered_set<std::string> points;
  for (const MountEntry& entry : entries) points.insert(entry.mount_point);
  return points;
}

bool is_below(std::string_view path, std::string_view folder) {
  // The root folder "/" holds every absolute path except itself.
  if (folder == "/") return path.size() > 1 && path[0] == '/';
  // The slash check keeps "/mnt/ab" from counting as below "/mnt/a".
  return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

std::unordered_set<std::string> folders_holding_mount_points(const std::unordered_set<std::string>& points,
                                                            const std::string& root) {
  std::unordered_set<std::string> holders;
  for (const std::string& point : points) {
    if (!is_below(point, root)) continue;
    std::string folder = point;
    // Each parent up to the root; a parent already there has its own
    // parents there too.
    do {
      std::size_t slash = folder.rfind('/');
      // Cuts off the last component. At "/x" the slash is at 0, so the parent becomes "/" rather
      // than an empty string. For point "/mnt/a/b" and root "/mnt" this adds "/mnt/a" and then
      // "/mnt" and stops; the point itself is not added.
      folder.resize(slash == 0 ? 1 : slash);
    } while (holders.insert(folder).second && folder != root);
  }
  return holders;
}

bool is_network_fs(std::string_view fs_type) {
  return fs_type == "nfs" || fs_type == "nfs4" || fs_type == "cifs" || fs_type == "smb3" ||
         fs_type == "smbfs" || fs_type == "9p" || fs_type == "ceph" || fs_type == "glusterfs" ||
         fs_type == "afs" || fs_type.substr(0, 5) == "fuse." || fs_type == "fuse";
}

}  // namespace cmd_standin
