// Num Lock and Ctrl on X11, through a connection of the main-loop thread's
// own. The X server reports each change of the keyboard's modifier state
// as an event, so a pass only reads what has arrived, with no round trip.
// Once the connection is lost the watch reports nothing more; the window's
// loss of its own connection is what closes the program.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "lock_keys.h"
#include "x11_connection_loss.h"

namespace platform {

namespace {

class X11LockKeyWatch final : public LockKeyWatch {
 public:
  explicit X11LockKeyWatch(const std::string& display_name)
      : display_(XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str())) {
    if (display_ == nullptr) return;
    outlive_connection_loss(display_, connection_lost_);
    int event_base = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display_, nullptr, &event_base, nullptr, &major, &minor)) return;
    xkb_event_ = event_base;
    num_lock_mask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
    constexpr unsigned long watched = XkbModifierStateMask | XkbModifierLockMask;
    XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, watched, watched);
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    num_lock_was_on_ = num_lock_on(state.locked_mods);
  }
  ~X11LockKeyWatch() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  X11LockKeyWatch(const X11LockKeyWatch&) = delete;
  X11LockKeyWatch& operator=(const X11LockKeyWatch&) = delete;

  // Each state change in turn, so that Ctrl released again before the
  // pass still counts as held when Num Lock went on.
  bool ctrl_num_lock_switched_on() override {
    if (xkb_event_ < 0) return false;
    bool switched_on_with_ctrl = false;
    while (!connection_lost_ && XPending(display_) > 0) {
      XkbEvent event{};
      XNextEvent(display_, &event.core);
      if (event.type != xkb_event_ || event.any.xkb_type != XkbStateNotify) continue;
      const bool on = num_lock_on(event.state.locked_mods);
      if (on && !num_lock_was_on_ && (event.state.mods & ControlMask) != 0) switched_on_with_ctrl = true;
      num_lock_was_on_ = on;
    }
    return switched_on_with_ctrl;
  }

 private:
  bool num_lock_on(unsigned locked_mods) const {
    return num_lock_mask_ != 0 && (locked_mods & num_lock_mask_) != 0;
  }

  Display* display_ = nullptr;
  int xkb_event_ = -1;  // the XKB extension's event code; -1 without XKB
  unsigned num_lock_mask_ = 0;
  bool num_lock_was_on_ = false;
  bool connection_lost_ = false;
};

}  // namespace

std::unique_ptr<LockKeyWatch> make_lock_key_watch(const std::string& display_name) {
  return std::make_unique<X11LockKeyWatch>(display_name);
}

}  // namespace platform
