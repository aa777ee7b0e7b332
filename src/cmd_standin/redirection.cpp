#include "redirection.h"

#include <cerrno>
#include <fcntl.h>

namespace cmd_standin {

RedirectTarget open_redirect_target(int dir_fd, const std::string& name, bool append) {
  RedirectTarget target;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
  flags |= append ? O_APPEND : O_TRUNC;
  target.fd = ::openat(dir_fd, name.c_str(), flags, 0666);
  if (target.fd < 0) target.error = errno;
  return target;
}

}  // namespace cmd_standin
