// The lock keys as the main-loop thread sees them: the window library
// reports no lock-key state, so each platform asks its window system (on
// Windows, through the window thread, where the key messages arrive).
#pragma once

#include <memory>
#include <string>

namespace platform {

class LockKeyWatch {
 public:
  virtual ~LockKeyWatch() = default;
  // True once each time Num Lock has been switched on while Ctrl was held
  // since the last look. Main-loop thread only.
  virtual bool ctrl_num_lock_switched_on() = 0;
};

// Watches the keyboard of the display named `display_name` (empty: the
// default one).
std::unique_ptr<LockKeyWatch> make_lock_key_watch(const std::string& display_name);

}  // namespace platform
