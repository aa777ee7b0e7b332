#include "folder_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "mount_table.h"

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
FolderFile open_regular(const Folder& folder, const std::string& name, int flags) {
  FolderFile file;
  FolderEntry entry = look_at_entry(folder, name);
  if (entry.mount_point || (entry.error == 0 && !S_ISREG(entry.info.st_mode))) {
    file.error = EACCES;
    return file;
  }
  file.fd = ::openat(folder.fd(), name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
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

std::string path_in_folder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." &&
         name != "..";
}

Folder::Folder(const std::string& path, const std::string& proc_root) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  char* real = ::realpath(path.c_str(), nullptr);
  path_ = real != nullptr ? real : path;
  std::free(real);
  mount_points_ = read_mount_table(proc_root).mount_points();
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

std::string Folder::path_of(std::string_view name) const {
  std::string path = path_;
  if (path != "/") path.push_back('/');
  return path.append(name);
}

bool Folder::holds_mount_point(std::string_view name) const {
  return mount_points_.count(path_of(name)) != 0;
}

FolderEntry look_at_entry(const Folder& folder, const std::string& name) {
  FolderEntry entry;
  if (folder.holds_mount_point(name)) {
    entry.mount_point = true;
    return entry;
  }
  if (::fstatat(folder.fd(), name.c_str(), &entry.info, AT_SYMLINK_NOFOLLOW) != 0) entry.error = errno;
  return entry;
}

bool same_file(const FolderFile& a, const FolderFile& b) {
  return a.info.st_dev == b.info.st_dev && a.info.st_ino == b.info.st_ino;
}

FolderFile open_folder_file_for_writing(const Folder& folder, const std::string& name, bool append) {
  return open_regular(folder, name, O_WRONLY | O_CREAT | (append ? O_APPEND : 0));
}

FolderFile open_folder_file_for_reading(const Folder& folder, const std::string& name) {
  return open_regular(folder, name, O_RDONLY);
}

}  // namespace cmd_standin
