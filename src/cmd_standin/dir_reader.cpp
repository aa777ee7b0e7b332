/*
 * Issues the raw getdents64 call and maps the entry type byte, the two steps that for_each_entry
 * in the header builds its walk from.
 */
#include "dir_reader.h"

#include <cerrno>
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace cmd_standin {

long read_dir_batch(int dir_fd, char* buffer, std::size_t size, int& error) {
  while (true) {
    long got = ::syscall(SYS_getdents64, dir_fd, buffer, size);
    // A read cut short by a signal is retried, so EINTR never reaches the caller. error is written
    // only on failure, and a return of 0 means the folder has no more entries.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    return got;
  }
}

EntryKind kind_of_d_type(unsigned char d_type) {
  switch (d_type) {
    case DT_REG:
      return EntryKind::File;
    case DT_DIR:
      return EntryKind::Folder;
    case DT_LNK:
      return EntryKind::Link;
    // Kept apart from Other, so a caller can tell a type the file system did not give from a known
    // type that is neither file, folder nor link.
    case DT_UNKNOWN:
      return EntryKind::Unknown;
    default:
      return EntryKind::Other;
  }
}

}  // namespace cmd_standin
