/*
 * Finds the file system behind a folder. A stat gives the folder's device, whose numbers and the
 * resolved path select a mount table entry. The base name of that entry's source device is then
 * looked for among the udev by-label and by-uuid links. The label comes only from a by-label link.
 * The serial comes from a by-uuid link, or else from the statvfs file system id, the only step
 * bounded by the timeout.
 */
#include "volume_info.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "bounded_call.h"
#include "mount_table.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

std::string base_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name of the link in `dir` that points at a device named `device`
// (a basename such as "vda1"). Sets `dir_missing` when `dir` is absent.
std::string link_name_for(const std::string& dir, const std::string& device, bool& dir_missing) {
  dir_missing = false;
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) {
    dir_missing = true;
    return {};
  }
  std::string found;
  while (dirent* entry = ::readdir(handle)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    char target[PATH_MAX];
    // readlink does not end its text with a NUL, so one byte is kept free for it. Entries that are
    // not readable links are skipped.
    ssize_t length = ::readlink((dir + "/" + name).c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    target[length] = '\0';
    // Only the target's base name is compared, so a relative target such as "../../vda1" matches
    // device "vda1".
    if (!device.empty() && base_name(target) == device) {
      found = name;
      break;
    }
  }
  ::closedir(handle);
  return found;
}

}  // namespace

std::string unescape_udev_name(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only "\x" with two more characters after it is decoded, so "My\x20Disk" becomes "My Disk".
    // Any other backslash is copied as it is.
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
      out.push_back(static_cast<char>(std::strtol(name.substr(i + 2, 2).c_str(), nullptr, 16)));
      i += 3;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

std::string serial_from_uuid(const std::string& uuid) {
  std::string hex;
  for (char c : uuid)
    if (std::isxdigit(static_cast<unsigned char>(c))) hex.push_back(static_cast<char>(std::toupper(c)));
  // Fewer than eight hex digits come back as found, with no dash.
  if (hex.size() < 8) return hex;
  return hex.substr(0, 4) + "-" + hex.substr(4, 4);
}

VolumeInfo read_volume_info(const SystemRoots& roots, const std::string& folder,
                            std::chrono::milliseconds timeout) {
  VolumeInfo info;
  struct stat folder_stat {};
  if (::stat(folder.c_str(), &folder_stat) != 0) {
    info.error = errno;
    return info;
  }
  info.found = true;
  info.device = folder_stat.st_dev;
  char* real = ::realpath(folder.c_str(), nullptr);
  // When realpath fails, the folder is kept as it was given.
  info.folder = real != nullptr ? real : folder;
  std::free(real);

  MountTable table = read_mount_table(roots.proc);
  const MountEntry* mount =
      table.find(major(folder_stat.st_dev), minor(folder_stat.st_dev), info.folder);
  if (mount != nullptr) {
    info.mount_point = mount->mount_point;
    info.fs_type = mount->fs_type;
    info.source = mount->source;
  }

  std::string device = base_name(info.source);
  bool by_label_missing = false;
  bool by_uuid_missing = false;
  // An unknown device matches no link, but the look still tells whether
  // the link folders exist at all.
  std::string label_link = link_name_for(roots.dev + "/disk/by-label", device, by_label_missing);
  if (!label_link.empty()) {
    info.has_label = true;
    info.label = unescape_udev_name(label_link);
  } else if (by_label_missing) {
    // A by-label folder that exists but holds no link for this device leaves the reason empty: the
    // volume simply has no label.
    info.no_label_reason = "no " + roots.dev + "/disk/by-label on this machine";
  }
  std::string uuid_link = link_name_for(roots.dev + "/disk/by-uuid", device, by_uuid_missing);
  if (!uuid_link.empty()) {
    info.serial = Fact::known(serial_from_uuid(uuid_link));
    return info;
  }
  // No UUID link: the file system id that statvfs reports stands in.
  BoundedStatvfs fs = bounded_statvfs(folder, timeout);
  if (fs.ok) {
    char text[16];
    unsigned long id = fs.info.f_fsid;
    // The low 32 bits of the id become two groups of four hex digits, so 0x12345678 gives
    // "1234-5678".
    std::snprintf(text, sizeof text, "%04lX-%04lX", (id >> 16) & 0xFFFF, id & 0xFFFF);
    info.serial = Fact::known(text);
    info.serial_note = by_uuid_missing ? "file system id; no " + roots.dev + "/disk/by-uuid on this machine"
                                       : "file system id; the device has no UUID link";
  } else {
    info.serial = Fact::missing(fs.timed_out ? "the file system did not answer (hung mount?)"
                                             : reason_for_error(fs.error));
  }
  return info;
}

}  // namespace cmd_standin
