// The window loop on Windows. freeglut's window procedure destroys the
// window on WM_CLOSE, drops the Pause key, hands Ctrl+Break on as the
// character of Ctrl+C, passes Alt+F4 to the system, which turns it into
// WM_CLOSE, and reports a character without the key that typed it (Ctrl+M
// and Ctrl+Enter differ only there). So freeglut's window is subclassed:
// every message reaches native_window_proc first, which takes these keys
// and every character out for the runtime and passes all else on to
// freeglut's procedure.
//
// freeglut's event handling looks at the queue without taking from it and
// then waits in GetMessage for what it saw. What was seen can be gone by
// the time it is taken: GetMessage first handles the messages other threads
// send, and one of those may deal with it (when Notepad closes, Wine
// activates this window from Notepad's thread, and the activation paints it
// at once, so the WM_PAINT that was seen is no more); a keyboard hook may
// eat a key only when it is taken. GetMessage then sleeps until the next
// message comes, through every frame finished meanwhile. So the loop takes
// the messages itself with PeekMessage, which never waits, before freeglut
// has its turn on the emptied queue; and each finished frame wakes the
// window thread with a message of its own, which ends any wait, freeglut's
// included.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "num_lock_messages.h"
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

// The window thread's identifier, for the wake-up. Written once by the
// window thread as its loop starts; read by the main-loop thread after
// each frame it publishes. Until it is written, a published frame waits
// for the loop's first redraw.
std::atomic<DWORD> window_thread{0};

// A thread message: it reaches no window procedure, and freeglut, should it
// take it, dispatches it to none.
constexpr UINT frame_published_message = WM_APP;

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
      if (w == VK_NUMLOCK) note_num_lock_pressed(l);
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

// Hands every waiting message to its window procedure, as freeglut would,
// but with PeekMessage alone, which drops what vanishes instead of waiting.
void take_waiting_messages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

// The system's OpenGL driver takes no settings from the environment.
void prepare_window_library() {}

void run_window_loop(GlutWindow& window) {
  install_native_filter(window);
  window_thread.store(GetCurrentThreadId(), std::memory_order_release);
  for (;;) {
    take_waiting_messages();
    const int wait_ms = window.handle_events();
    // Sleep until a message comes, a frame is published or the next redraw
    // is due; then show the newest frame, whoever took the wake-up.
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(wait_ms), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    window.show_new_frame();
  }
}

// Windows has one desktop per session; there is no display to name.
std::string window_display_name() { return {}; }

void wake_window_loop() {
  const DWORD thread = window_thread.load(std::memory_order_acquire);
  if (thread != 0) PostThreadMessageA(thread, frame_published_message, 0, 0);
}

}  // namespace platform
