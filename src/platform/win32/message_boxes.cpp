// The runtime's boxes as native modal dialogs. They belong to no window of
// ours: the program thread shows them, and the window thread, which owns
// the text window, must keep drawing meanwhile.
#include <windows.h>

#include "message_boxes.h"

namespace platform {

namespace {

// In front of the text window, which would otherwise hide a box shown by a
// thread that owns no window.
constexpr UINT box_style = MB_SETFOREGROUND | MB_TOPMOST;

class Win32MessageBoxes final : public MessageBoxes {
 public:
  bool ask_yes_no(const std::string& caption, const std::string& text) override {
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(),
                       MB_YESNO | MB_ICONERROR | box_style) == IDYES;
  }

  void alert(const std::string& caption, const std::string& text) override {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION | box_style);
  }
};

}  // namespace

// Windows has one desktop per session; the command line names none.
std::unique_ptr<MessageBoxes> make_message_boxes(int, const char* const*) {
  return std::make_unique<Win32MessageBoxes>();
}

}  // namespace platform
