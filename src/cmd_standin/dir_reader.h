// Reading a folder's entries in large batches (getdents64), with the entry
// type where the file system gives it, so that walks over millions of
// files need no stat per file. Shared by tree and chkdsk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cmd_standin {

enum class EntryKind : std::uint8_t { File, Folder, Link, Other, Unknown };

struct DirEntry {
  std::string name;
  EntryKind kind = EntryKind::Unknown;
};

// Calls `each(name, kind)` for every entry but "." and ".."; returns 0 or the
// errno of a failed read. The fd is left open and at its end.
template <typename Each>
int for_each_entry(int dir_fd, Each&& each);

// Implementation details of for_each_entry.
long read_dir_batch(int dir_fd, char* buffer, std::size_t size, int& error);
EntryKind kind_of_d_type(unsigned char d_type);

template <typename Each>
int for_each_entry(int dir_fd, Each&& each) {
  alignas(8) static thread_local char buffer[1 << 16];
  while (true) {
    int error = 0;
    long got = read_dir_batch(dir_fd, buffer, sizeof buffer, error);
    if (got < 0) return error;
    if (got == 0) return 0;
    for (long offset = 0; offset < got;) {
      // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name
      const char* record = buffer + offset;
      unsigned short length = 0;
      __builtin_memcpy(&length, record + 16, sizeof length);
      unsigned char d_type = static_cast<unsigned char>(record[18]);
      const char* name = record + 19;
      offset += length;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      each(name, kind_of_d_type(d_type));
    }
  }
}

}  // namespace cmd_standin
