// The lock keys from the keyboard state Windows keeps: the low bit of
// GetKeyState says whether a lock key is switched on, the high bit whether
// a key is held down.
#include <windows.h>

#include "lock_keys.h"

namespace platform {

namespace {

bool switched_on(int virtual_key) { return (GetKeyState(virtual_key) & 0x0001) != 0; }
bool held_down(int virtual_key) { return GetKeyState(virtual_key) < 0; }

class Win32LockKeyWatch final : public LockKeyWatch {
 public:
  bool ctrl_num_lock_switched_on() override {
    const bool num_lock = switched_on(VK_NUMLOCK);
    const bool switched = num_lock && !num_lock_was_on_ && held_down(VK_CONTROL);
    num_lock_was_on_ = num_lock;
    return switched;
  }

 private:
  // Main-loop thread only. Taken at the start, so a Num Lock already on
  // is no switch.
  bool num_lock_was_on_ = switched_on(VK_NUMLOCK);
};

}  // namespace

// Windows has one keyboard state per session; there is no display to name.
std::unique_ptr<LockKeyWatch> make_lock_key_watch(const std::string&) {
  return std::make_unique<Win32LockKeyWatch>();
}

}  // namespace platform
