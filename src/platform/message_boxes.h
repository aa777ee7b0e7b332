// Boxes the runtime shows outside its text page: the Yes/No report of an
// unhandled error, the fatal-error box and the alert of a failed start-up
// step. Each platform shows them as native modal dialogs.
#pragma once

#include <memory>
#include <string>

namespace platform {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // True for Yes.
  virtual bool ask_yes_no(const std::string& caption, const std::string& text) = 0;
  // An OK box; returns when it is closed.
  virtual void alert(const std::string& caption, const std::string& text) = 0;
};

// The boxes of this platform. They open where the window library opens the
// window, which it may take from the program's command line: on X11 the
// display of the -display option, else of $DISPLAY.
std::unique_ptr<MessageBoxes> make_message_boxes(int argc, const char* const* argv);

}  // namespace platform
