// The runtime's boxes on X11: a small modal dialog of our own on a
// connection of its own, so that it works from the program thread while the
// window thread keeps drawing, and before the window exists. Caption as the
// title, the text line by line, and Yes/No (or OK) buttons, answered with
// the mouse or the keyboard: Y and N, Enter or Space for the focused
// button, Tab and the arrow keys to move the focus, Esc for No.
//
// Without a display the box goes to standard error; a question is then
// answered No. A box whose connection is lost (the X server ended) counts
// as closed with its close button.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "message_boxes.h"
#include "x11_connection_loss.h"

namespace platform {

namespace {

constexpr int margin = 16;
constexpr int button_width = 80;
constexpr int button_height = 24;
constexpr int button_gap = 10;
constexpr unsigned long face_colour = 0xD4D0C8;
constexpr unsigned long ink_colour = 0x000000;

struct Button {
  std::string label;
  bool answer = false;
  int x = 0;
  int y = 0;
  bool contains(int px, int py) const {
    return px >= x && px < x + button_width && py >= y && py < y + button_height;
  }
};

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

class Dialog {
 public:
  Dialog(Display* display, const std::string& caption, const std::string& text,
         std::vector<Button> buttons)
      : display_(display), lines_(split_lines(text)), buttons_(std::move(buttons)) {
    outlive_connection_loss(display_, connection_lost_);
    font_ = XLoadQueryFont(display_, "fixed");
    create_window(caption);
  }
  ~Dialog() {
    if (font_ != nullptr) XFreeFont(display_, font_);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XFlush(display_);
  }
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Waits for the answer; the close button of the window counts as the
  // last button (No, or OK).
  bool run() {
    for (;;) {
      XEvent event;
      if (!next_event(event)) return buttons_.back().answer;
      if (const std::optional<bool> answer = handle(event)) return *answer;
    }
  }

 private:
  // Waits for the next event; false once the connection is lost. Xlib's
  // own wait would take an event from an empty queue then.
  bool next_event(XEvent& event) {
    while (XPending(display_) == 0) {
      if (connection_lost_) return false;
      pollfd readable{.fd = ConnectionNumber(display_), .events = POLLIN, .revents = 0};
      poll(&readable, 1, -1);
    }
    XNextEvent(display_, &event);
    return true;
  }

  int text_width(const std::string& s) const {
    return font_ ? XTextWidth(font_, s.c_str(), int(s.size())) : int(s.size()) * 6;
  }
  int line_height() const { return font_ ? font_->ascent + font_->descent + 2 : 15; }
  int ascent() const { return font_ ? font_->ascent : 11; }

  void create_window(const std::string& caption) {
    int text_block = 0;
    for (const std::string& line : lines_) text_block = std::max(text_block, text_width(line));
    const int buttons_block = int(buttons_.size()) * (button_width + button_gap) - button_gap;
    width_ = std::max(text_block, buttons_block) + 2 * margin;
    height_ = int(lines_.size()) * line_height() + button_height + 3 * margin;
    int x = (width_ - buttons_block) / 2;
    for (Button& button : buttons_) {
      button.x = x;
      button.y = height_ - margin - button_height;
      x += button_width + button_gap;
    }

    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen),
                                  (DisplayWidth(display_, screen) - width_) / 2,
                                  (DisplayHeight(display_, screen) - height_) / 2, unsigned(width_),
                                  unsigned(height_), 1, ink_colour, face_colour);
    XStoreName(display_, window_, caption.c_str());
    XSizeHints size{};
    size.flags = PMinSize | PMaxSize;
    size.min_width = size.max_width = width_;
    size.min_height = size.max_height = height_;
    XSetWMNormalHints(display_, window_, &size);
    const Atom window_type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog_type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display_, window_, window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog_type), 1);
    wm_delete_window_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &wm_delete_window_, 1);
    XSelectInput(display_, window_,
                 ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    if (font_ != nullptr) XSetFont(display_, gc_, font_->fid);
    XMapRaised(display_, window_);
  }

  std::optional<bool> handle(const XEvent& event) {
    switch (event.type) {
      case MapNotify:
        // A modal box takes the keyboard.
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        return std::nullopt;
      case Expose:
        if (event.xexpose.count == 0) draw();
        return std::nullopt;
      case KeyPress: {
        XKeyEvent key = event.xkey;
        return handle_key(key);
      }
      case ButtonPress:
        pressed_ = button_at(event.xbutton.x, event.xbutton.y);
        return std::nullopt;
      case ButtonRelease: {
        const int released = button_at(event.xbutton.x, event.xbutton.y);
        if (event.xbutton.button == Button1 && released >= 0 && released == pressed_) {
          return buttons_[std::size_t(released)].answer;
        }
        pressed_ = -1;
        return std::nullopt;
      }
      case ClientMessage:
        if (Atom(event.xclient.data.l[0]) == wm_delete_window_) return buttons_.back().answer;
        return std::nullopt;
      default: return std::nullopt;
    }
  }

  std::optional<bool> handle_key(XKeyEvent& key) {
    char typed = 0;
    KeySym symbol = NoSymbol;
    XLookupString(&key, &typed, 1, &symbol, nullptr);
    const bool asks = buttons_.size() == 2;
    switch (symbol) {
      case XK_Return:
      case XK_KP_Enter:
      case XK_space: return buttons_[std::size_t(focused_)].answer;
      case XK_Escape: return buttons_.back().answer;
      case XK_Tab:
      case XK_ISO_Left_Tab:
      case XK_Left:
      case XK_Right:
        focused_ = (focused_ + 1) % int(buttons_.size());
        draw();
        return std::nullopt;
      default: break;
    }
    if (asks && (typed == 'y' || typed == 'Y')) return true;
    if (asks && (typed == 'n' || typed == 'N')) return false;
    return std::nullopt;
  }

  int button_at(int x, int y) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      if (buttons_[i].contains(x, y)) return int(i);
    }
    return -1;
  }

  void draw() {
    XSetForeground(display_, gc_, face_colour);
    XFillRectangle(display_, window_, gc_, 0, 0, unsigned(width_), unsigned(height_));
    XSetForeground(display_, gc_, ink_colour);
    int y = margin + ascent();
    for (const std::string& line : lines_) {
      XDrawString(display_, window_, gc_, margin, y, line.c_str(), int(line.size()));
      y += line_height();
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) draw_button(buttons_[i], int(i) == focused_);
    XFlush(display_);
  }

  void draw_button(const Button& b, bool focused) {
    XDrawRectangle(display_, window_, gc_, b.x, b.y, button_width - 1, button_height - 1);
    if (focused) {
      XDrawRectangle(display_, window_, gc_, b.x + 1, b.y + 1, button_width - 3, button_height - 3);
    }
    const int label_x = b.x + (button_width - text_width(b.label)) / 2;
    const int label_y = b.y + (button_height + ascent()) / 2 - 1;
    XDrawString(display_, window_, gc_, label_x, label_y, b.label.c_str(), int(b.label.size()));
  }

  Display* display_;
  std::vector<std::string> lines_;
  std::vector<Button> buttons_;
  XFontStruct* font_ = nullptr;
  Window window_ = 0;
  GC gc_ = nullptr;
  Atom wm_delete_window_ = None;
  int width_ = 0;
  int height_ = 0;
  int focused_ = 0;
  int pressed_ = -1;
  bool connection_lost_ = false;
};

// The display named by the last -display option, as the window library
// takes it; empty for XOpenDisplay's own choice, $DISPLAY.
std::string window_display_option(int argc, const char* const* argv) {
  std::string name;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "-display") name = argv[++i];
  }
  return name;
}

bool show(const std::string& display_name, const std::string& caption, const std::string& text,
          std::vector<Button> buttons) {
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) {
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    return buttons.back().answer;
  }
  bool answer = false;
  {
    Dialog dialog(display, caption, text, std::move(buttons));
    answer = dialog.run();
  }
  XCloseDisplay(display);
  return answer;
}

class X11MessageBoxes final : public MessageBoxes {
 public:
  explicit X11MessageBoxes(std::string display_name) : display_name_(std::move(display_name)) {}

  bool ask_yes_no(const std::string& caption, const std::string& text) override {
    return show(display_name_, caption, text, {Button{"Yes", true}, Button{"No", false}});
  }
  void alert(const std::string& caption, const std::string& text) override {
    show(display_name_, caption, text, {Button{"OK", true}});
  }

 private:
  const std::string display_name_;
};

}  // namespace

std::unique_ptr<MessageBoxes> make_message_boxes(int argc, const char* const* argv) {
  return std::make_unique<X11MessageBoxes>(window_display_option(argc, argv));
}

}  // namespace platform
