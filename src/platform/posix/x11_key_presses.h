// Key presses on X11 as the runtime reads them, from the key events
// themselves: freeglut's key callbacks tell neither which key typed a
// character (Ctrl+M and Ctrl+Enter both give 13) nor whether AltGr is held.
#pragma once

#include <array>
#include <optional>

#include "key_translate.h"
// After the runtime's headers: X.h names its key event type KeyPress, as
// the runtime names a key press.
#include <X11/Xlib.h>
inline constexpr int x_key_press_event = KeyPress;
#undef KeyPress

namespace platform {

// What the keyboard's map says about its key codes, looked up once.
struct KeyboardFacts {
  KeyCode pause_key = 0;
  KeyCode break_key = 0;  // 0 where Break is Ctrl with the Pause key
  // Keys that type a character but have no control code on a PC keyboard.
  std::array<bool, 256> without_control_code{};
  // The modifier bits that AltGr sets: those of the keys that bear
  // ISO_Level3_Shift or Mode_switch.
  unsigned alt_gr_mask = 0;
};

KeyboardFacts look_up_keyboard(Display* display);

// The press a key event gives the runtime; none for a key that counts as
// not pressed. It may ask the server for the keyboard's map, so it must not
// run inside Xlib's event reading.
std::optional<KeyPress> read_key_press(const KeyboardFacts& keyboard, XKeyEvent event);

}  // namespace platform
