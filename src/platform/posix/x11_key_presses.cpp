#include "x11_key_presses.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
#include <string_view>

namespace platform {

namespace {

// The symbols of every key code, each at its levels (Shift, AltGr, ...).
class KeyboardMap {
 public:
  explicit KeyboardMap(Display* display) {
    XDisplayKeycodes(display, &first_, &last_);
    symbols_ = XGetKeyboardMapping(display, KeyCode(first_), last_ - first_ + 1, &per_key_);
  }
  ~KeyboardMap() {
    if (symbols_ != nullptr) XFree(symbols_);
  }
  KeyboardMap(const KeyboardMap&) = delete;
  KeyboardMap& operator=(const KeyboardMap&) = delete;

  int first() const { return first_; }
  int last() const { return symbols_ == nullptr ? first_ - 1 : last_; }
  // The key's symbol without Shift and AltGr.
  KeySym plain(int code) const { return symbols_[(code - first_) * per_key_]; }
  bool bears(int code, KeySym wanted) const {
    if (code < first_ || code > last()) return false;
    for (int level = 0; level < per_key_; ++level) {
      if (symbols_[(code - first_) * per_key_ + level] == wanted) return true;
    }
    return false;
  }

 private:
  int first_ = 0;
  int last_ = 0;
  int per_key_ = 0;
  KeySym* symbols_ = nullptr;
};

// The unshifted symbol of each key decides: digits but 2 and 6, and the
// punctuation keys but - [ ] and backslash.
std::array<bool, 256> keys_without_control_code(const KeyboardMap& map) {
  std::array<bool, 256> table{};
  constexpr std::string_view without = "13457890=;',./`";
  for (int code = map.first(); code <= map.last(); ++code) {
    const KeySym plain = map.plain(code);
    table[std::size_t(code)] = plain < 0x80 && without.find(char(plain)) != std::string_view::npos;
  }
  return table;
}

unsigned alt_gr_modifiers(Display* display, const KeyboardMap& map) {
  XModifierKeymap* modifiers = XGetModifierMapping(display);
  if (modifiers == nullptr) return 0;
  unsigned mask = 0;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int k = 0; k < modifiers->max_keypermod; ++k) {
      const KeyCode code = modifiers->modifiermap[modifier * modifiers->max_keypermod + k];
      if (map.bears(code, XK_ISO_Level3_Shift) || map.bears(code, XK_Mode_switch)) {
        mask |= 1u << modifier;
      }
    }
  }
  XFreeModifiermap(modifiers);
  return mask;
}

Modifiers modifiers_of(const KeyboardFacts& keyboard, unsigned state) {
  return Modifiers{.shift = (state & ShiftMask) != 0,
                   .ctrl = (state & ControlMask) != 0,
                   .alt = (state & (Mod1Mask | keyboard.alt_gr_mask)) != 0};
}

CharacterKey character_key(KeySym symbol) {
  switch (symbol) {
    case XK_Return:
    case XK_KP_Enter: return CharacterKey::Enter;
    case XK_BackSpace: return CharacterKey::Backspace;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab: return CharacterKey::Tab;
    default: return CharacterKey::Other;
  }
}

// The keys without a character that count as pressed, those that freeglut
// reports: the keys with extended codes, and Shift, Ctrl, Alt and the
// Windows keys, which give no entry but end a pause.
std::optional<SpecialKey> special_key(KeySym symbol) {
  if (symbol >= XK_F1 && symbol <= XK_F12) {
    return SpecialKey(int(SpecialKey::F1) + int(symbol - XK_F1));
  }
  switch (symbol) {
    case XK_Left:
    case XK_KP_Left: return SpecialKey::Left;
    case XK_Right:
    case XK_KP_Right: return SpecialKey::Right;
    case XK_Up:
    case XK_KP_Up: return SpecialKey::Up;
    case XK_Down:
    case XK_KP_Down: return SpecialKey::Down;
    case XK_Prior:
    case XK_KP_Prior: return SpecialKey::PageUp;
    case XK_Next:
    case XK_KP_Next: return SpecialKey::PageDown;
    case XK_Home:
    case XK_KP_Home: return SpecialKey::Home;
    case XK_End:
    case XK_KP_End: return SpecialKey::End;
    case XK_Insert:
    case XK_KP_Insert: return SpecialKey::Insert;
    case XK_KP_Delete: return SpecialKey::Delete;
    case XK_KP_Begin:
    case XK_Shift_L:
    case XK_Shift_R:
    case XK_Control_L:
    case XK_Control_R:
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_Super_L:
    case XK_Super_R: return SpecialKey::Other;
    default: return std::nullopt;
  }
}

}  // namespace

KeyboardFacts look_up_keyboard(Display* display) {
  const KeyboardMap map(display);
  const KeyCode pause_key = XKeysymToKeycode(display, XK_Pause);
  const KeyCode break_key = XKeysymToKeycode(display, XK_Break);
  return KeyboardFacts{.pause_key = pause_key,
                       // A Break that shares Pause's key code is Ctrl+Pause.
                       .break_key = break_key == pause_key ? KeyCode(0) : break_key,
                       .without_control_code = keys_without_control_code(map),
                       .alt_gr_mask = alt_gr_modifiers(display, map)};
}

// Pause with Ctrl is Ctrl+Break; a keyboard whose Break is a key code of
// its own gives Break. Ctrl with a digit or punctuation key that has no
// control code on a PC keyboard gives nothing; X11 would turn Ctrl+3 to
// Ctrl+8 into control characters such as Esc. Num Lock is left out:
// switched on with Ctrl held it pauses (the main-loop thread sees that),
// and its own press must not end that pause again.
std::optional<KeyPress> read_key_press(const KeyboardFacts& keyboard, XKeyEvent event) {
  const Modifiers mods = modifiers_of(keyboard, event.state);
  if (event.keycode == keyboard.pause_key) {
    return KeyPress{.kind = KeyPress::Kind::Special, .special = SpecialKey::Pause, .mods = mods};
  }
  if (event.keycode == keyboard.break_key) {
    return KeyPress{.kind = KeyPress::Kind::Special, .special = SpecialKey::Break, .mods = mods};
  }
  if (mods.ctrl && !mods.alt && keyboard.without_control_code[event.keycode]) return std::nullopt;
  char text[8];
  KeySym symbol = NoSymbol;
  if (XLookupString(&event, text, sizeof text, &symbol, nullptr) > 0) {
    return KeyPress{.kind = KeyPress::Kind::Character,
                    .byte = std::uint8_t(text[0]),
                    .typed_by = character_key(symbol),
                    .mods = mods};
  }
  if (symbol == XK_Num_Lock) return std::nullopt;
  const std::optional<SpecialKey> special = special_key(symbol);
  if (!special) return std::nullopt;
  return KeyPress{.kind = KeyPress::Kind::Special, .special = *special, .mods = mods};
}

}  // namespace platform
