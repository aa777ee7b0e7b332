// What vol, tree and chkdsk say about the file system holding a folder: its
// mount point, type, device, label and serial number. Label and serial come
// from the links in <dev>/disk/by-label and by-uuid; without those (as in
// many virtual machines) the serial is taken from the file system id and
// the report says so.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

#include "report_writer.h"
#include "system_roots.h"

namespace cmd_standin {

struct VolumeInfo {
  bool found = false;      // false: the folder could not be statted
  int error = 0;
  std::string folder;      // absolute path of the folder
  std::string mount_point;
  std::string fs_type;
  std::string source;
  dev_t device = 0;
  bool has_label = false;
  std::string label;           // when has_label
  std::string no_label_reason; // why there is none ("" when it simply has none)
  Fact serial;                 // "1234-ABCD"
  std::string serial_note;     // where the serial came from, when not the UUID
};

// statvfs is bounded by `timeout` (a hung network mount is reported).
VolumeInfo read_volume_info(const SystemRoots& roots, const std::string& folder,
                            std::chrono::milliseconds timeout);

// "\x20" -> " " as udev escapes names in /dev/disk/by-label.
std::string unescape_udev_name(const std::string& name);

// First eight hex digits of a UUID as cmd prints a serial: "1A2B-3C4D".
std::string serial_from_uuid(const std::string& uuid);

}  // namespace cmd_standin
