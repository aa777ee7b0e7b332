// The text-screen window, made with freeglut: shows the newest finished
// frame as one textured rectangle, turns key presses into keyboard-ring
// entries and window actions, and steps through the display states.
//
// Window thread only; this is the one thread that calls OpenGL. What the
// window system must deliver beside freeglut (the close button, Pause and
// Ctrl+Break, and each character with the key that typed it) comes in
// through close_button_pressed() and key_pressed() from the platform's
// event loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "display_states.h"
#include "frame_slots.h"
#include "key_translate.h"
#include "keyboard_ring.h"
#include "message_boxes.h"
#include "runtime_signals.h"
#include "title_box.h"

namespace platform {

inline constexpr int redraw_interval_ms = 16;

struct WindowParts {
  KeyboardRing& keys;
  RuntimeSignals& signals;
  TitleBox& title;
  FrameSlots& frames;
  MessageBoxes& boxes;
};

class GlutWindow {
 public:
  explicit GlutWindow(const WindowParts& parts) : p_(parts) {}
  GlutWindow(const GlutWindow&) = delete;
  GlutWindow& operator=(const GlutWindow&) = delete;

  // Lets freeglut take its own options (such as -geometry) out of the
  // command line and opens the window. A failure of the window library
  // ends the process with exit code 1.
  void open(int& argc, char** argv);

  // Lets freeglut handle the events that have come and runs the redraw
  // (caption, size, newest frame) when it is due, about 60 times a second.
  // Returns the milliseconds until the next redraw is due, for the
  // platform's event loop to sleep at most that long.
  int handle_events();
  // The redraw alone, for an event loop that keeps its own time.
  void redraw_tick();
  // The newest finished frame, if there is one the window does not show
  // yet; for an event loop told that a frame was published.
  void show_new_frame();

  // A key press, from freeglut or from the platform's event loop. Touches
  // nothing but the keyboard ring and atomic words, so the event loop may
  // call it from inside the window system's event reading.
  void key_pressed(const KeyPress& key);
  void close_button_pressed();

 private:
  static void on_display();
  static void on_reshape(int width, int height);
  static void on_keyboard(unsigned char key, int x, int y);
  static void on_special(int key, int x, int y);

  void set_up_texture();
  void upload_rows(const Frame& frame, RowMask rows);
  void draw();
  void step_display_state();
  void keep_window_size();

  WindowParts p_;
  unsigned texture_ = 0;
  int texture_width_ = frame_width;
  int texture_height_ = frame_height;
  bool frame_uploaded_ = false;
  DisplayState display_state_ = DisplayState::Windowed;
  int display_steps_requested_ = 0;  // Alt+Enter presses not yet acted on
  int width_ = 0;
  int height_ = 0;
  std::chrono::steady_clock::time_point next_redraw_ = std::chrono::steady_clock::now();
};

}  // namespace platform
