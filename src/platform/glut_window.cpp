#include "glut_window.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "frame.h"
#include "process_exit.h"

namespace platform {

namespace {

// freeglut's callbacks carry no context; there is one window.
GlutWindow* the_window = nullptr;

// OpenGL 1.1 wants power-of-two textures: there the frame fills the top
// left of the smallest one that holds it. Where the driver takes any size,
// the texture is the frame's own, half the memory to set up at start.
constexpr int power_of_two_texture_width = 1024;
constexpr int power_of_two_texture_height = 512;
static_assert(power_of_two_texture_width >= frame_width && power_of_two_texture_height >= frame_height);

const char* program_name = "";

// freeglut's own error handling calls exit(1), which would run the
// process's teardown while the other threads still run. The message is the
// same; the process ends at once with the same status.
void fail_window_library(const char* format, va_list arguments) {
  std::fprintf(stderr, "freeglut (%s): ", program_name);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  std::fflush(nullptr);
  end_process_now(1);
}

Modifiers current_modifiers() {
  const int active = glutGetModifiers();
  return Modifiers{.shift = (active & GLUT_ACTIVE_SHIFT) != 0,
                   .ctrl = (active & GLUT_ACTIVE_CTRL) != 0,
                   .alt = (active & GLUT_ACTIVE_ALT) != 0};
}

SpecialKey special_key(int glut_key) {
  if (glut_key >= GLUT_KEY_F1 && glut_key <= GLUT_KEY_F12) {
    return SpecialKey(int(SpecialKey::F1) + glut_key - GLUT_KEY_F1);
  }
  switch (glut_key) {
    case GLUT_KEY_UP: return SpecialKey::Up;
    case GLUT_KEY_DOWN: return SpecialKey::Down;
    case GLUT_KEY_LEFT: return SpecialKey::Left;
    case GLUT_KEY_RIGHT: return SpecialKey::Right;
    case GLUT_KEY_PAGE_UP: return SpecialKey::PageUp;
    case GLUT_KEY_PAGE_DOWN: return SpecialKey::PageDown;
    case GLUT_KEY_HOME: return SpecialKey::Home;
    case GLUT_KEY_END: return SpecialKey::End;
    case GLUT_KEY_INSERT: return SpecialKey::Insert;
    case GLUT_KEY_DELETE: return SpecialKey::Delete;
    default: return SpecialKey::Other;
  }
}

}  // namespace

void GlutWindow::open(int& argc, char** argv) {
  the_window = this;
  program_name = argc > 0 ? argv[0] : "";
  glutInitErrorFunc(fail_window_library);
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_MULTISAMPLE);
  glutInitWindowSize(frame_width, frame_height);
  const std::string* caption = p_.title.take_if_changed();
  glutCreateWindow(caption ? caption->c_str() : "Untitled");

  glutDisplayFunc(on_display);
  glutReshapeFunc(on_reshape);
  glutKeyboardFunc(on_keyboard);
  glutSpecialFunc(on_special);
  glutSetKeyRepeat(GLUT_KEY_REPEAT_ON);

  const GLenum glew_status = glewInit();
  if (glew_status != GLEW_OK) {
    p_.boxes.alert("Alert", std::string("OpenGL extensions could not be loaded: ") +
                                reinterpret_cast<const char*>(glewGetErrorString(glew_status)));
  }
  set_up_texture();
}

void GlutWindow::set_up_texture() {
  if (!GLEW_ARB_texture_non_power_of_two) {
    texture_width_ = power_of_two_texture_width;
    texture_height_ = power_of_two_texture_height;
  }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture_width_, texture_height_, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  // The visual keeps its samples, but the rectangle's edges lie on pixel
  // borders, so sampling each pixel once draws the same picture for less:
  // a software renderer would otherwise shade every sample.
  glDisable(GL_MULTISAMPLE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

int GlutWindow::handle_events() {
  using Clock = std::chrono::steady_clock;
  glutMainLoopEvent();
  if (Clock::now() >= next_redraw_) {
    redraw_tick();
    // After a stall the redraws go on from now, not in a burst.
    next_redraw_ = std::max(next_redraw_ + std::chrono::milliseconds(redraw_interval_ms), Clock::now());
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_redraw_ - Clock::now());
  return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void GlutWindow::redraw_tick() {
  if (const std::string* caption = p_.title.take_if_changed()) {
    glutSetWindowTitle(caption->c_str());
  }
  for (; display_steps_requested_ > 0; --display_steps_requested_) step_display_state();
  keep_window_size();
  show_new_frame();
}

// No OpenGL work at all unless a new frame has come.
void GlutWindow::show_new_frame() {
  const TakenFrame taken = p_.frames.take_newest();
  if (taken.frame == nullptr) return;
  upload_rows(*taken.frame, taken.changed_rows);
  frame_uploaded_ = true;
  draw();
}

// Only the rows that differ from the texture are sent, so that a cursor
// blink sends one row rather than the screen.
void GlutWindow::upload_rows(const Frame& frame, RowMask rows) {
  glBindTexture(GL_TEXTURE_2D, texture_);
  for_each_row_band(rows, [&](int first_row, int row_count) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first_row * glyph_height, frame_width, row_count * glyph_height,
                    GL_RGBA, GL_UNSIGNED_BYTE, frame.data() + first_pixel_of_row(first_row));
  });
}

// A window resized or maximised by the user gets its size back; in full
// screen the window is as large as the screen.
void GlutWindow::keep_window_size() {
  if (display_state_ != DisplayState::Windowed) return;
  if (width_ != frame_width || height_ != frame_height) {
    glutReshapeWindow(frame_width, frame_height);
  }
}

void GlutWindow::step_display_state() {
  const DisplayState next = next_display_state(display_state_);
  if (!is_full_screen(display_state_) && is_full_screen(next)) glutFullScreen();
  if (is_full_screen(display_state_) && !is_full_screen(next)) glutLeaveFullScreen();
  display_state_ = next;
  glutPostRedisplay();
}

void GlutWindow::draw() {
  glViewport(0, 0, width_, height_);
  const Viewport v = frame_viewport(display_state_, width_, height_);
  // Only the bars beside a proportional frame need the clear colour.
  if (!frame_uploaded_ || v != Viewport{0, 0, width_, height_}) glClear(GL_COLOR_BUFFER_BIT);
  if (frame_uploaded_) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width_, 0, height_, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const GLint filter = is_smoothed(display_state_) ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);

    const float right = float(frame_width) / float(texture_width_);
    const float bottom = float(frame_height) / float(texture_height_);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(v.x, v.y + v.height);
    glTexCoord2f(right, 0.0f);
    glVertex2i(v.x + v.width, v.y + v.height);
    glTexCoord2f(right, bottom);
    glVertex2i(v.x + v.width, v.y);
    glTexCoord2f(0.0f, bottom);
    glVertex2i(v.x, v.y);
    glEnd();
  }
  glutSwapBuffers();
}

void GlutWindow::key_pressed(const KeyPress& key) {
  // The key that ends a pause does nothing else.
  if (p_.signals.paused.exchange(false, std::memory_order_acq_rel)) return;
  const KeyOutcome outcome = translate_key(key);
  switch (outcome.action) {
    case KeyAction::Enqueue: p_.keys.push(outcome.entry); break;
    case KeyAction::ToggleDisplay: ++display_steps_requested_; break;
    case KeyAction::CloseRequest: p_.signals.close_request.store(true, std::memory_order_release); break;
    case KeyAction::Pause: p_.signals.paused.store(true, std::memory_order_release); break;
    case KeyAction::None: break;
  }
}

void GlutWindow::close_button_pressed() {
  p_.signals.close_button.store(true, std::memory_order_release);
}

void GlutWindow::on_display() { the_window->draw(); }

void GlutWindow::on_reshape(int width, int height) {
  the_window->width_ = width;
  the_window->height_ = height;
}

// freeglut reports only the keys that the platform's event loop leaves it:
// on Windows those without a character, and Delete as the character 127;
// on X11 none.
void GlutWindow::on_keyboard(unsigned char key, int, int) {
  the_window->key_pressed(KeyPress{.kind = KeyPress::Kind::Character,
                                   .byte = key,
                                   .mods = current_modifiers()});
}

// Num Lock is left out: switched on with Ctrl held it pauses (the main-loop
// thread sees that), and its own press must not end that pause again.
void GlutWindow::on_special(int key, int, int) {
  if (key == GLUT_KEY_NUM_LOCK) return;
  the_window->key_pressed(KeyPress{.kind = KeyPress::Kind::Special,
                                   .special = special_key(key),
                                   .mods = current_modifiers()});
}

}  // namespace platform
