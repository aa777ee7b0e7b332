#include "output.h"

#include <cerrno>
#include <unistd.h>

namespace cmd_standin {

void FdOutput::write(std::string_view text) {
  if (buffer_.capacity() < kBufferBytes) buffer_.reserve(kBufferBytes);
  if (buffer_.size() + text.size() > kBufferBytes) flush();
  if (text.size() >= kBufferBytes) {
    buffer_.assign(text);
    flush();
    return;
  }
  buffer_.append(text);
}

void FdOutput::flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < buffer_.size()) {
    ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  buffer_.clear();
}

int FdOutput::close() {
  flush();
  // Linux frees the descriptor even when close is interrupted, which loses
  // no data; a descriptor that was never open (a person's "cmd >&-") lost
  // nothing unless a write was tried, and that write failed already.
  if (::close(fd_) != 0 && errno != EINTR && errno != EBADF && error_ == 0) error_ = errno;
  fd_ = -1;
  return error_;
}

}  // namespace cmd_standin
