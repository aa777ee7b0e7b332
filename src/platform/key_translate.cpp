#include "key_translate.h"

#include <array>
#include <optional>

namespace platform {

namespace {

// The PC keyboard's scan code of the key that types an ASCII character on
// a US layout; 0 for characters no key types.
constexpr std::array<std::uint8_t, 128> make_scan_codes() {
  std::array<std::uint8_t, 128> t{};
  const auto row = [&t](const char* lower, const char* upper, std::uint8_t first) {
    for (int i = 0; lower[i] != '\0'; ++i) {
      t[std::uint8_t(lower[i])] = std::uint8_t(first + i);
      t[std::uint8_t(upper[i])] = std::uint8_t(first + i);
    }
  };
  row("1234567890-=", "!@#$%^&*()_+", 0x02);
  row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
  row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
  row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
  t[' '] = 0x39;
  t[27] = 0x01;
  t[8] = 0x0E;
  t[9] = 0x0F;
  t[13] = 0x1C;
  return t;
}
constexpr auto scan_codes = make_scan_codes();

constexpr std::uint8_t scan_enter = 0x1C;
constexpr std::uint8_t scan_backspace = 0x0E;
constexpr std::uint8_t scan_tab = 0x0F;
constexpr std::uint8_t ctrl_tab_code = 0x94;

// Extended codes of the keys without a character: plain, Shift, Ctrl, Alt.
// F11 and F12 have no Shift code of their own.
struct ExtendedCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

std::optional<ExtendedCodes> extended_codes(SpecialKey k) {
  const int f = int(k) - int(SpecialKey::F1);
  if (k >= SpecialKey::F1 && k <= SpecialKey::F10)
    return ExtendedCodes{std::uint8_t(0x3B + f), std::uint8_t(0x54 + f),
                         std::uint8_t(0x5E + f), std::uint8_t(0x68 + f)};
  switch (k) {
    case SpecialKey::F11: return ExtendedCodes{0x85, 0x85, 0x89, 0x8B};
    case SpecialKey::F12: return ExtendedCodes{0x86, 0x86, 0x8A, 0x8C};
    case SpecialKey::Home: return ExtendedCodes{0x47, 0x47, 0x77, 0x97};
    case SpecialKey::Up: return ExtendedCodes{0x48, 0x48, 0x8D, 0x98};
    case SpecialKey::PageUp: return ExtendedCodes{0x49, 0x49, 0x84, 0x99};
    case SpecialKey::Left: return ExtendedCodes{0x4B, 0x4B, 0x73, 0x9B};
    case SpecialKey::Right: return ExtendedCodes{0x4D, 0x4D, 0x74, 0x9D};
    case SpecialKey::End: return ExtendedCodes{0x4F, 0x4F, 0x75, 0x9F};
    case SpecialKey::Down: return ExtendedCodes{0x50, 0x50, 0x91, 0xA0};
    case SpecialKey::PageDown: return ExtendedCodes{0x51, 0x51, 0x76, 0xA1};
    case SpecialKey::Insert: return ExtendedCodes{0x52, 0x52, 0x92, 0xA2};
    case SpecialKey::Delete: return ExtendedCodes{0x53, 0x53, 0x93, 0xA3};
    default: return std::nullopt;
  }
}

KeyOutcome enqueue(std::uint8_t ch, std::uint8_t scan) {
  return KeyOutcome{KeyAction::Enqueue, KeyEntry{ch, scan}};
}

KeyOutcome extended(std::uint8_t code) { return enqueue(0, code); }

KeyOutcome translate_special(SpecialKey key, const Modifiers& m) {
  if (key == SpecialKey::Break) return KeyOutcome{KeyAction::CloseRequest, {}};
  if (key == SpecialKey::Pause)
    return KeyOutcome{m.ctrl ? KeyAction::CloseRequest : KeyAction::Pause, {}};
  if (key == SpecialKey::F4 && m.alt) return KeyOutcome{KeyAction::CloseRequest, {}};
  const auto codes = extended_codes(key);
  if (!codes) return {};
  if (m.alt) return extended(codes->alt);
  if (m.ctrl) return extended(codes->ctrl);
  if (m.shift) return extended(codes->shift);
  return extended(codes->plain);
}

// Alt with a key of the digit row (1 to 9, 0, -, =) has codes of its own,
// 0x78 to 0x83; other character keys give their scan code. Alt outranks
// Shift, so the shifted character of a key gives the same code.
constexpr std::uint8_t scan_digit_row_first = 0x02;
constexpr std::uint8_t scan_digit_row_last = 0x0D;
constexpr std::uint8_t alt_digit_row_first = 0x78;

std::uint8_t alt_code(std::uint8_t byte) {
  const std::uint8_t scan = scan_codes[byte];
  if (scan >= scan_digit_row_first && scan <= scan_digit_row_last)
    return std::uint8_t(alt_digit_row_first + scan - scan_digit_row_first);
  return scan;
}

KeyOutcome translate_alt_character(std::uint8_t byte) {
  if (byte == 13) return KeyOutcome{KeyAction::ToggleDisplay, {}};
  // Alt with Space, Tab or Esc belongs to the window system.
  if (byte == ' ' || byte == 9 || byte == 27 || byte >= 128) return {};
  // The window library applies Ctrl before Alt; Alt+Ctrl+letter reads as the
  // letter's key.
  const std::uint8_t plain = byte >= 1 && byte <= 26 ? std::uint8_t('a' + byte - 1) : byte;
  const std::uint8_t code = alt_code(plain);
  if (code == 0) return {};
  return extended(code);
}

// With Ctrl held, only keys that have a control code on the PC keyboard give
// an entry: the letters (1 to 26, with the letter's scan code), Enter (10),
// Backspace (127), Tab (an extended code), and the few punctuation keys that
// give 27 to 31. X11 leaves the minus key's byte as it is, so '-' stands for
// its control code too.
KeyOutcome translate_ctrl_character(std::uint8_t byte, CharacterKey typed_by) {
  switch (typed_by) {
    case CharacterKey::Enter: return enqueue(10, scan_enter);
    case CharacterKey::Backspace: return enqueue(127, scan_backspace);
    case CharacterKey::Tab: return extended(ctrl_tab_code);
    case CharacterKey::Other: break;
  }
  if (byte >= 1 && byte <= 26) return enqueue(byte, scan_codes['a' + byte - 1]);
  switch (byte) {
    case 27: return enqueue(27, scan_codes['[']);
    case 28: return enqueue(28, scan_codes['\\']);
    case 29: return enqueue(29, scan_codes[']']);
    case 30: return enqueue(30, scan_codes['6']);
    case 31:
    case '-': return enqueue(31, scan_codes['-']);
    default: return {};
  }
}

// Both window systems deliver the Delete key as the character 127.
KeyOutcome translate_character(const KeyPress& key) {
  const std::uint8_t byte = key.byte;
  const Modifiers& m = key.mods;
  if (m.alt) return translate_alt_character(byte);
  if (byte == 127 && key.typed_by != CharacterKey::Backspace) {
    return translate_special(SpecialKey::Delete, m);
  }
  if (m.ctrl) return translate_ctrl_character(byte, key.typed_by);
  if (byte == 9 && m.shift) return extended(scan_tab);
  if (byte >= 128) return enqueue(byte, 0);
  if (byte < 32 && scan_codes[byte] == 0) return {};
  return enqueue(byte, scan_codes[byte]);
}

}  // namespace

KeyOutcome translate_key(const KeyPress& key) {
  if (key.kind == KeyPress::Kind::Special) return translate_special(key.special, key.mods);
  return translate_character(key);
}

}  // namespace platform
