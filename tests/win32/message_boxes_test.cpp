// The boxes as a user meets them: a helper thread waits for the box to
// appear, reads its text and presses one of its buttons, as a user would.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "message_boxes.h"

namespace platform {
namespace {

// What the helper thread found in the box.
struct SeenBox {
  bool found = false;
  std::string text;
};

// A box's text stands in a control with this identifier.
constexpr int box_text_id = 0xFFFF;

// Waits up to five seconds for the box captioned `caption`, then presses
// the button `button` (IDYES, IDNO, IDOK).
std::thread press_when_shown(const std::string& caption, int button, SeenBox& seen) {
  return std::thread([caption, button, &seen] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    HWND box = nullptr;
    while (!(box = FindWindowA(nullptr, caption.c_str())) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (box == nullptr) return;
    seen.found = true;
    char text[256] = {};
    GetDlgItemTextA(box, box_text_id, text, sizeof text);
    seen.text = text;
    SendMessageA(GetDlgItem(box, button), BM_CLICK, 0, 0);
  });
}

struct YesNoCase {
  int button;
  bool answer;
};

class YesNoBox : public testing::TestWithParam<YesNoCase> {};

TEST_P(YesNoBox, ShowsCaptionAndTextAndAnswersWithTheButtonPressed) {
  const std::unique_ptr<MessageBoxes> boxes = make_message_boxes(0, nullptr);
  SeenBox seen;
  std::thread user = press_when_shown("Unhandled Error #5", GetParam().button, seen);
  const bool answer = boxes->ask_yes_no("Unhandled Error #5", "Line: 3 (in main module)\nContinue?");
  user.join();
  ASSERT_TRUE(seen.found) << "no box appeared";
  EXPECT_EQ(seen.text, "Line: 3 (in main module)\nContinue?");
  EXPECT_EQ(answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Buttons, YesNoBox,
                         testing::Values(YesNoCase{IDYES, true}, YesNoCase{IDNO, false}));

TEST(AlertBox, ShowsCaptionAndTextUntilClosed) {
  const std::unique_ptr<MessageBoxes> boxes = make_message_boxes(0, nullptr);
  SeenBox seen;
  std::thread user = press_when_shown("Alert", IDOK, seen);
  boxes->alert("Alert", "OpenGL extensions could not be loaded");
  user.join();
  ASSERT_TRUE(seen.found) << "no box appeared";
  EXPECT_EQ(seen.text, "OpenGL extensions could not be loaded");
}

}  // namespace
}  // namespace platform
