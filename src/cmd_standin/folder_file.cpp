#include "folder_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace cmd_standin {

namespace {

// Anything but a regular file is refused with EACCES, as cmd refuses a
// protected file.
//
// Opening a device can act on it (a modem line, a tape, a watchdog), so
// what the name shows to be something else is not opened at all. The type
// is checked again on the open descriptor, so nothing swapped in between
// is used, and O_NONBLOCK keeps such an open from waiting for a FIFO's
// other end.
FolderFile open_regular(int dir_fd, const std::string& name, int flags) {
  FolderFile file;
  struct stat named {};
  if (::fstatat(dir_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(named.st_mode)) {
    file.error = EACCES;
    return file;
  }
  file.fd = ::openat(dir_fd, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (file.fd < 0) {
    file.error = errno;
    return file;
  }
  if (::fstat(file.fd, &file.info) != 0)
    file.error = errno;
  else if (!S_ISREG(file.info.st_mode))
    file.error = EACCES;
  if (file.error != 0) {
    ::close(file.fd);
    file.fd = -1;
    return file;
  }
  // A regular file never blocks; the flag goes so the descriptor is an
  // ordinary one for whoever reads or writes it.
  ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  return file;
}

}  // namespace

bool is_plain_name(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." &&
         name != "..";
}

bool same_file(const FolderFile& a, const FolderFile& b) {
  return a.info.st_dev == b.info.st_dev && a.info.st_ino == b.info.st_ino;
}

FolderFile open_folder_file_for_writing(int dir_fd, const std::string& name, bool append) {
  return open_regular(dir_fd, name, O_WRONLY | O_CREAT | (append ? O_APPEND : 0));
}

FolderFile open_folder_file_for_reading(int dir_fd, const std::string& name) {
  return open_regular(dir_fd, name, O_RDONLY);
}

}  // namespace cmd_standin
