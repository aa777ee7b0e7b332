// The lock keys from the keyboard state Windows keeps for the window
// thread: the low bit of GetKeyState says whether a lock key is switched
// on, the high bit whether a key is held down.
#include <windows.h>

#include <atomic>

#include "lock_keys.h"
#include "num_lock_messages.h"

namespace platform {

namespace {

// How often Num Lock has been switched on while Ctrl was held. Counted up
// by the window thread as it handles each press of Num Lock; read by the
// main-loop thread on every pass, which compares it with the count it saw
// last. Never cleared.
std::atomic<unsigned> ctrl_num_lock_switch_ons{0};

// Bit 30 of a key message's flags: the key was already down, so this is
// an automatic repeat, which switches nothing.
constexpr LPARAM repeat_flag = LPARAM(1) << 30;

bool switched_on(int virtual_key) { return (GetKeyState(virtual_key) & 0x0001) != 0; }
bool held_down(int virtual_key) { return GetKeyState(virtual_key) < 0; }

class Win32LockKeyWatch final : public LockKeyWatch {
 public:
  bool ctrl_num_lock_switched_on() override {
    const unsigned count = ctrl_num_lock_switch_ons.load(std::memory_order_relaxed);
    const bool switched = count != seen_;
    seen_ = count;
    return switched;
  }

 private:
  // Main-loop thread only. Presses from before the watch began are no
  // switch.
  unsigned seen_ = ctrl_num_lock_switch_ons.load(std::memory_order_relaxed);
};

}  // namespace

// The thread's keyboard state already holds this press: Num Lock on now
// means that this press switched it on.
void note_num_lock_pressed(LPARAM flags) {
  if ((flags & repeat_flag) != 0) return;
  if (switched_on(VK_NUMLOCK) && held_down(VK_CONTROL)) {
    ctrl_num_lock_switch_ons.fetch_add(1, std::memory_order_relaxed);
  }
}

// Windows has one keyboard per session; there is no display to name.
std::unique_ptr<LockKeyWatch> make_lock_key_watch(const std::string&) {
  return std::make_unique<Win32LockKeyWatch>();
}

}  // namespace platform
