// What a key pressed in the window means: an entry for the keyboard ring,
// a window action, or nothing. The window layer describes each press in the
// terms freeglut and the window system give it; the rules of which key gives
// which PC BIOS code live here, free of any window code.
#pragma once

#include <cstdint>

#include "keyboard_ring.h"

namespace platform {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // AltGr included
};

enum class SpecialKey {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right,
  PageUp, PageDown, Home, End, Insert, Delete,
  Pause,       // the Pause key; with Ctrl it is Ctrl+Break
  Break,       // a window system that reports Ctrl+Pause as its own key
  Other,       // Shift, Ctrl, Alt, lock keys, Windows and menu keys, ...
};

// The key that typed a character, where the byte alone does not tell it:
// with Ctrl held the window systems give Enter, Backspace and Tab the bytes
// of Ctrl+M, Ctrl+J, Ctrl+H or Ctrl+I (or Delete's 127), while the PC
// keyboard gives each key a code of its own.
enum class CharacterKey { Other, Enter, Backspace, Tab };

struct KeyPress {
  enum class Kind { Character, Special } kind = Kind::Character;
  // Character: the byte the window system delivered for the key, already
  // shifted and with Ctrl applied (Ctrl+A gives 1), in the ANSI code page.
  std::uint8_t byte = 0;
  CharacterKey typed_by = CharacterKey::Other;
  SpecialKey special = SpecialKey::Other;
  Modifiers mods;
};

enum class KeyAction {
  None,            // the key adds nothing
  Enqueue,         // `entry` goes into the keyboard ring
  ToggleDisplay,   // Alt+Enter
  CloseRequest,    // Alt+F4, Ctrl+Break
  Pause,           // the Pause key
};

struct KeyOutcome {
  KeyAction action = KeyAction::None;
  KeyEntry entry;
  bool operator==(const KeyOutcome&) const = default;
};

KeyOutcome translate_key(const KeyPress& key);

}  // namespace platform
