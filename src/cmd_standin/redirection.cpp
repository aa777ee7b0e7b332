/*
 * Opens the target with open_folder_file_for_writing and empties it unless appending; a failed
 * truncate closes the file and keeps errno.
 */
#include "redirection.h"

#include <cerrno>
#include <unistd.h>

namespace cmd_standin {

FolderFile open_redirect_target(const Folder& folder, const std::string& name, bool append) {
  FolderFile target = open_folder_file_for_writing(folder, name, append);
  if (target.fd >= 0 && !append && ::ftruncate(target.fd, 0) != 0) {
    target.error = errno;
    ::close(target.fd);
    target.fd = -1;
  }
  return target;
}

}  // namespace cmd_standin
