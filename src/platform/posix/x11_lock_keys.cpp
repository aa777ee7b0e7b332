// Num Lock and Ctrl on X11, through a connection of the main-loop thread's
// own: the keyboard state the X server keeps, asked for on every pass.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "lock_keys.h"

namespace platform {

namespace {

class X11LockKeyWatch final : public LockKeyWatch {
 public:
  explicit X11LockKeyWatch(const std::string& display_name)
      : display_(XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str())) {
    if (display_ == nullptr) return;
    num_lock_mask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
    num_lock_was_on_ = num_lock_on(current_state());
  }
  ~X11LockKeyWatch() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  X11LockKeyWatch(const X11LockKeyWatch&) = delete;
  X11LockKeyWatch& operator=(const X11LockKeyWatch&) = delete;

  bool ctrl_num_lock_switched_on() override {
    if (display_ == nullptr) return false;
    const XkbStateRec state = current_state();
    const bool switched_on = num_lock_on(state) && !num_lock_was_on_;
    num_lock_was_on_ = num_lock_on(state);
    return switched_on && (state.mods & ControlMask) != 0;
  }

 private:
  XkbStateRec current_state() const {
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    return state;
  }
  bool num_lock_on(const XkbStateRec& state) const {
    return num_lock_mask_ != 0 && (state.locked_mods & num_lock_mask_) != 0;
  }

  Display* display_ = nullptr;
  unsigned num_lock_mask_ = 0;
  bool num_lock_was_on_ = false;
};

}  // namespace

std::unique_ptr<LockKeyWatch> make_lock_key_watch(const std::string& display_name) {
  return std::make_unique<X11LockKeyWatch>(display_name);
}

}  // namespace platform
