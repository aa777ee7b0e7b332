// The window loop on Windows. freeglut's window procedure destroys the
// window on WM_CLOSE, drops the Pause key, hands Ctrl+Break on as the
// character of Ctrl+C, passes Alt+F4 to the system, which turns it into
// WM_CLOSE, and reports a character without the key that typed it (Ctrl+M
// and Ctrl+Enter differ only there). So freeglut's window is subclassed:
// every message reaches native_window_proc first, which takes these keys
// and every character out for the runtime and passes all else on to
// freeglut's procedure.
#include <windows.h>

#include <cstdint>

#include "window_loop.h"

namespace platform {

namespace {

struct NativeFilter {
  GlutWindow* window = nullptr;
  WNDPROC freeglut_proc = nullptr;
  // The key whose key message Windows turns into the next character
  // message.
  CharacterKey character_key = CharacterKey::Other;
  // Ctrl+Break's key message is followed by the character 3, which must not
  // be taken for a typed Ctrl+C.
  bool break_character_due = false;
};

// Window thread only, like every window message.
NativeFilter filter;

Modifiers held_modifiers() {
  return Modifiers{.shift = GetKeyState(VK_SHIFT) < 0,
                   .ctrl = GetKeyState(VK_CONTROL) < 0,
                   .alt = GetKeyState(VK_MENU) < 0};
}

void press(SpecialKey key, Modifiers mods) {
  filter.window->key_pressed(KeyPress{.kind = KeyPress::Kind::Special, .special = key, .mods = mods});
}

void press_character(WPARAM character, CharacterKey key) {
  filter.window->key_pressed(KeyPress{.kind = KeyPress::Kind::Character,
                                      .byte = std::uint8_t(character),
                                      .typed_by = key,
                                      .mods = held_modifiers()});
}

CharacterKey character_key(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_RETURN: return CharacterKey::Enter;
    case VK_BACK: return CharacterKey::Backspace;
    case VK_TAB: return CharacterKey::Tab;
    default: return CharacterKey::Other;
  }
}

// Windows reports Ctrl+Pause as a key of its own, VK_CANCEL; VK_PAUSE with
// Ctrl held comes from Ctrl+Num Lock, which pauses as well.
Modifiers pause_modifiers() {
  Modifiers mods = held_modifiers();
  mods.ctrl = false;
  return mods;
}

// True when the key went to the runtime and must not reach freeglut.
bool take_key_down(UINT message, WPARAM virtual_key, LPARAM flags) {
  filter.break_character_due = false;
  filter.character_key = character_key(virtual_key);
  switch (virtual_key) {
    case VK_PAUSE: press(SpecialKey::Pause, pause_modifiers()); return true;
    case VK_CANCEL:
      filter.break_character_due = true;
      press(SpecialKey::Break, held_modifiers());
      return true;
    case VK_F4:
      if (message != WM_SYSKEYDOWN || (HIWORD(flags) & KF_ALTDOWN) == 0) return false;
      press(SpecialKey::F4, held_modifiers());
      return true;
    case VK_TAB:
      // Windows gives Ctrl+Tab no character message.
      if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
      press_character('\t', CharacterKey::Tab);
      return true;
    default: return false;
  }
}

LRESULT CALLBACK native_window_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      filter.window->close_button_pressed();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (take_key_down(message, w, l)) return 0;
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (filter.break_character_due && w == 3) {
        filter.break_character_due = false;
        return 0;
      }
      press_character(w, filter.character_key);
      return 0;
    case WM_SYSCOMMAND:
      // F10 or Alt pressed alone would put the window into menu mode, where
      // the next key goes to the system menu instead of the program.
      if ((w & 0xFFF0) == SC_KEYMENU && l == 0) return 0;
      break;
  }
  return CallWindowProcA(filter.freeglut_proc, window, message, w, l);
}

// freeglut names no window handle; its window is the one whose device
// context the current OpenGL context draws to.
void install_native_filter(GlutWindow& window) {
  const HWND handle = WindowFromDC(wglGetCurrentDC());
  filter.window = &window;
  filter.freeglut_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle, GWLP_WNDPROC));
  SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native_window_proc));
}

}  // namespace

// The system's OpenGL driver takes no settings from the environment.
void prepare_window_library() {}

void run_window_loop(GlutWindow& window) {
  install_native_filter(window);
  for (;;) {
    const int wait_ms = window.handle_events();
    // Sleep until a message comes or the next redraw is due.
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(wait_ms), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// Windows has one desktop per session; there is no display to name.
std::string window_display_name() { return {}; }

// The loop shows a published frame at its next redraw, at most one redraw
// interval later.
void wake_window_loop() {}

}  // namespace platform
