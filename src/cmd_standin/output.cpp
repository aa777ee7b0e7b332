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
  while (good_ && done < buffer_.size()) {
    ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      good_ = false;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  buffer_.clear();
}

}  // namespace cmd_standin
