#include "error_message.h"

#include <cerrno>

namespace cmd_standin {

std::string message_for_error(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "There is not enough space on the disk.";
    case EFBIG:
      return "The file size exceeds the limit allowed and cannot be saved.";
    case ENOENT:
    case ENOTDIR:
      return "The system cannot find the path specified.";
    case EIO:
      return "The request could not be performed because of an I/O device error.";
    case EPIPE:
      return "The pipe is being closed.";
    default:
      // Refusals (a link, a folder, a FIFO, a read-only file) and whatever
      // cmd has no words of its own for.
      return "Access is denied.";
  }
}

}  // namespace cmd_standin
