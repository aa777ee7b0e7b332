// The X11 message boxes, answered with keys typed by xdotool and with the
// mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "message_boxes.h"
#include "program_run.h"
#include "x11_client.h"
#include "xvfb_server.h"

using namespace std::chrono_literals;

namespace {

constexpr auto box_timeout = 10s;

class MessageBox : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display_name().empty());
    // Set before any thread of the test opens a connection.
    setenv("DISPLAY", server_.display_name().c_str(), 1);
    client_ = std::make_unique<screen::X11Client>(server_.display_name());
    ASSERT_TRUE(client_->connected());
  }

  // Shows a Yes/No box on another thread and returns its window.
  std::future<bool> ask(const std::string& caption) {
    return std::async(std::launch::async, [this, caption] {
      return boxes_->ask_yes_no(caption, "Line: 10 (in main module)\nIllegal function call\nContinue?");
    });
  }

  screen::XvfbServer server_;
  std::unique_ptr<screen::X11Client> client_;
  std::unique_ptr<platform::MessageBoxes> boxes_ = platform::make_message_boxes(0, nullptr);
};

TEST_F(MessageBox, YesNoAnsweredByKeys) {
  struct Case {
    std::vector<std::string> keys;
    bool answer;
  };
  const Case cases[] = {
      {{"y"}, true},         {{"Y"}, true},   {{"n"}, false},
      {{"Escape"}, false},   {{"Return"}, true},  // Yes has the focus first
      {{"Tab", "Return"}, false}, {{"Tab", "Tab", "space"}, true},
  };
  for (const Case& c : cases) {
    std::future<bool> answer = ask("Unhandled Error #5");
    const auto box = client_->find_window("Unhandled Error #5", box_timeout);
    ASSERT_TRUE(box);
    client_->give_keyboard(*box);
    ASSERT_TRUE(screen::type_keys(server_.display_name(), c.keys));
    ASSERT_EQ(answer.wait_for(box_timeout), std::future_status::ready) << c.keys.front();
    EXPECT_EQ(answer.get(), c.answer) << c.keys.front();
  }
}

TEST_F(MessageBox, YesNoAnsweredByMouse) {
  for (const bool yes : {true, false}) {
    std::future<bool> answer = ask("Question");
    const auto box = client_->find_window("Question", box_timeout);
    ASSERT_TRUE(box);
    const screen::WindowSize size = client_->size(*box);
    // Yes left of the middle, No right of it, on the bottom row.
    const int x = size.width / 2 + (yes ? -45 : 45);
    const int y = size.height - 28;
    ASSERT_TRUE(screen::run_to_end("/usr/bin/xdotool",
                                   {"mousemove", "--window", std::to_string(*box), std::to_string(x),
                                    std::to_string(y), "click", "1"},
                                   server_.display_name(), box_timeout) == 0);
    ASSERT_EQ(answer.wait_for(box_timeout), std::future_status::ready);
    EXPECT_EQ(answer.get(), yes);
  }
}

TEST_F(MessageBox, CloseButtonAnswersNo) {
  std::future<bool> answer = ask("Closing");
  const auto box = client_->find_window("Closing", box_timeout);
  ASSERT_TRUE(box);
  client_->press_close_button(*box);
  ASSERT_EQ(answer.wait_for(box_timeout), std::future_status::ready);
  EXPECT_FALSE(answer.get());
}

TEST_F(MessageBox, AlertReturnsWhenClosed) {
  for (const char* key : {"Return", "Escape", "space"}) {
    std::future<void> closed = std::async(std::launch::async, [this] { boxes_->alert("Alert", "Something failed"); });
    const auto box = client_->find_window("Alert", box_timeout);
    ASSERT_TRUE(box);
    // Y and N do not answer an alert.
    client_->give_keyboard(*box);
    ASSERT_TRUE(screen::type_keys(server_.display_name(), {"n"}));
    EXPECT_EQ(closed.wait_for(200ms), std::future_status::timeout);
    ASSERT_TRUE(screen::type_keys(server_.display_name(), {key}));
    EXPECT_EQ(closed.wait_for(box_timeout), std::future_status::ready) << key;
  }
}

// The window library may be given a display of its own with -display; the
// boxes open there, beside the window, and not on $DISPLAY.
TEST_F(MessageBox, OpensOnTheDisplayOfTheDisplayOption) {
  screen::XvfbServer window_server;
  ASSERT_FALSE(window_server.display_name().empty());
  screen::X11Client window_client(window_server.display_name());
  ASSERT_TRUE(window_client.connected());
  const char* const argv[] = {"program", "-display", window_server.display_name().c_str()};
  const std::unique_ptr<platform::MessageBoxes> boxes = platform::make_message_boxes(3, argv);

  std::future<void> closed =
      std::async(std::launch::async, [&boxes] { boxes->alert("Alert", "Something failed"); });
  const auto on_window_display = window_client.find_window("Alert", box_timeout);
  const auto on_environment_display = client_->find_window("Alert", 0ms);
  // Closed wherever it opened, so that the test ends either way.
  if (on_window_display) window_client.press_close_button(*on_window_display);
  if (on_environment_display) client_->press_close_button(*on_environment_display);
  EXPECT_TRUE(on_window_display) << "no box on the display of -display";
  EXPECT_FALSE(on_environment_display) << "the box opened on $DISPLAY";
  EXPECT_EQ(closed.wait_for(box_timeout), std::future_status::ready);
}

}  // namespace
