// A virtual X server of the test's own, on a free display number that the
// server picks itself (Xvfb -displayfd). Stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace screen {

inline constexpr int screen_width = 1024;
inline constexpr int screen_height = 768;

class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& display_name() const { return display_name_; }
  // Kills the server at once, as a crash would: its clients' connections
  // break without a word.
  void kill_now();

 private:
  void stop(int signal_number);

  pid_t pid_ = -1;
  std::string display_name_;
};

}  // namespace screen
