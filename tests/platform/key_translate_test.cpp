// Which keyboard ring entry, window action or nothing each key press gives.
// The codes are those of the PC BIOS keyboard buffer: a character byte with
// the key's scan code, or 0 with the extended code of a key that has no
// character.
#include "key_translate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace {

// Modifier sets, in the field order shift, ctrl, alt.
constexpr Modifiers plain{};
constexpr Modifiers shift{true, false, false};
constexpr Modifiers ctrl{false, true, false};
constexpr Modifiers alt{false, false, true};
constexpr Modifiers shift_alt{true, false, true};

// A press typing byte with no typed_by key; the byte alone then decides the outcome.
KeyPress character(std::uint8_t byte, Modifiers mods = plain) {
  return KeyPress{.kind = KeyPress::Kind::Character, .byte = byte, .mods = mods};
}
// A character from one of the keys that Ctrl makes look like a letter's.
KeyPress character_of(CharacterKey key, std::uint8_t byte, Modifiers mods = plain) {
  // typed_by separates Enter, Backspace and Tab from Ctrl+M, Ctrl+H and Ctrl+I, which share their
  // bytes. For example, Ctrl+i built by character() expects (9, i's scan code), while Ctrl+Tab
  // expects (0, 0x94).
  return KeyPress{.kind = KeyPress::Kind::Character, .byte = byte, .typed_by = key, .mods = mods};
}
KeyPress special(SpecialKey key, Modifiers mods = plain) {
  return KeyPress{.kind = KeyPress::Kind::Special, .special = key, .mods = mods};
}

// An expected ring entry of character byte ch and scan code scan; only Enqueue outcomes carry one.
KeyOutcome entry(std::uint8_t ch, std::uint8_t scan) {
  return KeyOutcome{KeyAction::Enqueue, KeyEntry{ch, scan}};
}
// Outcomes other than Enqueue carry an empty entry, which the test never compares.
KeyOutcome action(KeyAction a) { return KeyOutcome{a, KeyEntry{}}; }
const KeyOutcome nothing = action(KeyAction::None);

// Scan codes of the letter keys, 'a' to 'z'.
std::uint8_t letter_scan(char letter) {
  // Indexed by letter - 'a', so only lower-case 'a' to 'z' are valid arguments.
  static constexpr std::uint8_t scans[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  return scans[letter - 'a'];
}

// One expected translation, with a name that is printed on failure.
struct KeyCase {
  std::string name;
  KeyPress press;
  KeyOutcome outcome;
};

// One special key's codes with no modifier, Shift, Ctrl and Alt. An alt_code of -1 leaves the Alt
// press untested here, as for F4, whose Alt press is listed as a close request.
struct FunctionKeyCodes {
  SpecialKey key;
  const char* name;
  int plain_code;
  int shift_code;
  int ctrl_code;
  int alt_code;
};

std::vector<KeyCase> key_table() {
  // Shift changes the byte but not the scan code ('a' and 'A' are both 0x1E). Alt with a character
  // gives byte 0 and the key's scan code, and Shift under Alt changes nothing. Alt with digits,
  // minus and equals gives codes 0x78 to 0x83. Bytes 0x80 and above carry scan code 0. Byte 127
  // maps to the Delete key's codes 0x53 and 0x93. Some combinations give nothing, and five presses
  // give window actions.
  std::vector<KeyCase> table = {
      {"a", character('a'), entry('a', 0x1E)},
      {"Shift+A", character('A', shift), entry('A', 0x1E)},
      {"z", character('z'), entry('z', 0x2C)},
      {"1", character('1'), entry('1', 0x02)},
      {"!", character('!', shift), entry('!', 0x02)},
      {"0", character('0'), entry('0', 0x0B)},
      {")", character(')', shift), entry(')', 0x0B)},
      {"-", character('-'), entry('-', 0x0C)},
      {"=", character('='), entry('=', 0x0D)},
      {"[", character('['), entry('[', 0x1A)},
      {"]", character(']'), entry(']', 0x1B)},
      {";", character(';'), entry(';', 0x27)},
      {"quote", character('\''), entry('\'', 0x28)},
      {"double quote", character('"', shift), entry('"', 0x28)},
      {"backquote", character('`'), entry('`', 0x29)},
      {"backslash", character('\\'), entry('\\', 0x2B)},
      {",", character(','), entry(',', 0x33)},
      {".", character('.'), entry('.', 0x34)},
      {"/", character('/'), entry('/', 0x35)},
      {"?", character('?', shift), entry('?', 0x35)},
      {"Enter", character_of(CharacterKey::Enter, 13), entry(13, 0x1C)},
      {"Backspace", character_of(CharacterKey::Backspace, 8), entry(8, 0x0E)},
      {"Tab", character_of(CharacterKey::Tab, 9), entry(9, 0x0F)},
      {"Esc", character(27), entry(27, 0x01)},
      {"Space", character(' '), entry(' ', 0x39)},
      {"Shift+Tab", character_of(CharacterKey::Tab, 9, shift), entry(0, 0x0F)},
      // With Ctrl, X11 gives these keys the bytes they have without it;
      // Windows gives Enter 10, and Backspace 127 (Wine: 8). Ctrl+Tab has
      // no character on Windows; its window loop delivers the key as 9.
      {"Ctrl+Enter as 13", character_of(CharacterKey::Enter, 13, ctrl), entry(10, 0x1C)},
      {"Ctrl+Enter as 10", character_of(CharacterKey::Enter, 10, ctrl), entry(10, 0x1C)},
      {"Ctrl+Backspace as 8", character_of(CharacterKey::Backspace, 8, ctrl), entry(127, 0x0E)},
      {"Ctrl+Backspace as 127", character_of(CharacterKey::Backspace, 127, ctrl), entry(127, 0x0E)},
      {"Ctrl+Tab", character_of(CharacterKey::Tab, 9, ctrl), entry(0, 0x94)},
      // Both window systems give the Delete key the character 127.
      {"Delete as 127", character(127), entry(0, 0x53)},
      {"Ctrl+Delete as 127", character(127, ctrl), entry(0, 0x93)},
      {"byte 0xE9", character(0xE9), entry(0xE9, 0)},
      {"byte 0x80", character(0x80), entry(0x80, 0)},
      {"byte 0xFF", character(0xFF, shift), entry(0xFF, 0)},
      {"Alt+Shift+A", character('A', shift_alt), entry(0, 0x1E)},
      {"Alt+0", character('0', alt), entry(0, 0x81)},
      {"Alt+-", character('-', alt), entry(0, 0x82)},
      {"Alt+=", character('=', alt), entry(0, 0x83)},
      {"Alt+Shift+1", character('!', shift_alt), entry(0, 0x78)},
      {"Alt+Shift+9", character('(', shift_alt), entry(0, 0x80)},
      {"Alt+Shift+0", character(')', shift_alt), entry(0, 0x81)},
      {"Alt+Shift+-", character('_', shift_alt), entry(0, 0x82)},
      {"Alt+Shift+=", character('+', shift_alt), entry(0, 0x83)},
      {"Alt+[", character('[', alt), entry(0, 0x1A)},
      {"Alt+;", character(';', alt), entry(0, 0x27)},
      {"Alt+/", character('/', alt), entry(0, 0x35)},
      {"Ctrl+[", character(27, ctrl), entry(27, 0x1A)},
      {"Ctrl+backslash", character(28, ctrl), entry(28, 0x2B)},
      {"Ctrl+]", character(29, ctrl), entry(29, 0x1B)},
      {"Ctrl+6", character(30, ctrl), entry(30, 0x07)},
      {"Ctrl+-", character(31, ctrl), entry(31, 0x0C)},
      // A window system that leaves the minus key's byte unchanged.
      {"Ctrl+- as '-'", character('-', ctrl), entry(31, 0x0C)},

      {"Alt+Space", character(' ', alt), nothing},
      {"Alt+Tab", character_of(CharacterKey::Tab, 9, alt), nothing},
      {"Alt+Esc", character(27, alt), nothing},
      {"Ctrl+1", character('1', ctrl), nothing},
      {"Ctrl+9", character('9', ctrl), nothing},
      {"Ctrl+0", character('0', ctrl), nothing},
      {"Ctrl+comma", character(',', ctrl), nothing},
      {"Ctrl+.", character('.', ctrl), nothing},
      {"Ctrl+;", character(';', ctrl), nothing},
      {"Ctrl+quote", character('\'', ctrl), nothing},
      {"Ctrl+backquote", character('`', ctrl), nothing},
      {"a modifier key", special(SpecialKey::Other), nothing},
      {"a modifier key with Shift", special(SpecialKey::Other, shift), nothing},
      {"a modifier key with Ctrl", special(SpecialKey::Other, ctrl), nothing},
      {"a modifier key with Alt", special(SpecialKey::Other, alt), nothing},

      {"Alt+Enter", character_of(CharacterKey::Enter, 13, alt), action(KeyAction::ToggleDisplay)},
      {"Alt+F4", special(SpecialKey::F4, alt), action(KeyAction::CloseRequest)},
      {"Ctrl+Pause", special(SpecialKey::Pause, ctrl), action(KeyAction::CloseRequest)},
      {"Ctrl+Break", special(SpecialKey::Break, ctrl), action(KeyAction::CloseRequest)},
      {"Pause", special(SpecialKey::Pause), action(KeyAction::Pause)},
  };

  // Ctrl with a letter gives 1 to 26 and the letter's scan code, H, I, J
  // and M too, whose bytes Enter, Backspace and Tab share.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    // Ctrl with a letter gives the letter's place in the alphabet: 'a' is 1, 'c' is 3 with c's
    // scan code, and 'z' is 26.
    const std::uint8_t control = std::uint8_t(letter - 'a' + 1);
    table.push_back({std::string("Ctrl+") + letter, character(control, ctrl),
                     entry(control, letter_scan(letter))});
    // Alt with a lower-case letter gives byte 0 and the letter's scan code, the same outcome as
    // Alt+Shift+A in the list.
    table.push_back({std::string("Alt+") + letter, character(std::uint8_t(letter), alt),
                     entry(0, letter_scan(letter))});
  }
  for (int digit = 1; digit <= 9; ++digit) {
    // Alt with digit d gives 0x77 + d, so 1 is 0x78 and 9 is 0x80; the list continues this with
    // Alt+0 at 0x81.
    table.push_back({"Alt+" + std::to_string(digit), character(std::uint8_t('0' + digit), alt),
                     entry(0, std::uint8_t(0x77 + digit))});
  }

  // F11 and F12 have no Shift codes of their own: Shift gives the plain code.
  const std::vector<FunctionKeyCodes> extended = {
      {SpecialKey::F1, "F1", 0x3B, 0x54, 0x5E, 0x68},
      {SpecialKey::F2, "F2", 0x3C, 0x55, 0x5F, 0x69},
      {SpecialKey::F3, "F3", 0x3D, 0x56, 0x60, 0x6A},
      {SpecialKey::F4, "F4", 0x3E, 0x57, 0x61, -1},
      {SpecialKey::F5, "F5", 0x3F, 0x58, 0x62, 0x6C},
      {SpecialKey::F6, "F6", 0x40, 0x59, 0x63, 0x6D},
      {SpecialKey::F7, "F7", 0x41, 0x5A, 0x64, 0x6E},
      {SpecialKey::F8, "F8", 0x42, 0x5B, 0x65, 0x6F},
      {SpecialKey::F9, "F9", 0x43, 0x5C, 0x66, 0x70},
      {SpecialKey::F10, "F10", 0x44, 0x5D, 0x67, 0x71},
      {SpecialKey::F11, "F11", 0x85, 0x85, 0x89, 0x8B},
      {SpecialKey::F12, "F12", 0x86, 0x86, 0x8A, 0x8C},
      {SpecialKey::Home, "Home", 0x47, 0x47, 0x77, 0x97},
      {SpecialKey::Up, "Up", 0x48, 0x48, 0x8D, 0x98},
      {SpecialKey::PageUp, "PgUp", 0x49, 0x49, 0x84, 0x99},
      {SpecialKey::Left, "Left", 0x4B, 0x4B, 0x73, 0x9B},
      {SpecialKey::Right, "Right", 0x4D, 0x4D, 0x74, 0x9D},
      {SpecialKey::End, "End", 0x4F, 0x4F, 0x75, 0x9F},
      {SpecialKey::Down, "Down", 0x50, 0x50, 0x91, 0xA0},
      {SpecialKey::PageDown, "PgDn", 0x51, 0x51, 0x76, 0xA1},
      {SpecialKey::Insert, "Ins", 0x52, 0x52, 0x92, 0xA2},
      {SpecialKey::Delete, "Del", 0x53, 0x53, 0x93, 0xA3},
  };
  // F11, F12 and the navigation keys repeat their plain code under Shift; only F1 to F10 have
  // separate Shift codes.
  for (const FunctionKeyCodes& k : extended) {
    const std::string name = k.name;
    table.push_back({name, special(k.key), entry(0, std::uint8_t(k.plain_code))});
    table.push_back({"Shift+" + name, special(k.key, shift), entry(0, std::uint8_t(k.shift_code))});
    table.push_back({"Ctrl+" + name, special(k.key, ctrl), entry(0, std::uint8_t(k.ctrl_code))});
    // A negative alt_code skips the Alt case, so Alt+F4 is checked only as the close request in
    // the list.
    if (k.alt_code >= 0) {
      table.push_back({"Alt+" + name, special(k.key, alt), entry(0, std::uint8_t(k.alt_code))});
    }
  }
  return table;
}

std::string describe(const KeyOutcome& outcome) {
  // 64 bytes hold the fixed text plus three ints printed in full.
  char text[64];
  std::snprintf(text, sizeof text, "action %d, entry (%d, 0x%02X)", int(outcome.action),
                outcome.entry.ch, outcome.entry.scan);
  return text;
}

TEST(KeyTranslate, EveryKeyGivesItsEntryActionOrNothing) {
  for (const KeyCase& c : key_table()) {
    const KeyOutcome got = translate_key(c.press);
    EXPECT_EQ(got.action, c.outcome.action) << c.name << ": got " << describe(got);
    // The action is always compared, but the entry only for Enqueue, since the cases leave other
    // outcomes' entries unspecified.
    if (c.outcome.action == KeyAction::Enqueue) {
      EXPECT_EQ(got.entry, c.outcome.entry) << c.name << ": got " << describe(got)
                                            << ", want " << describe(c.outcome);
    }
  }
}

}  // namespace
}  // namespace platform
