// The Windows window loop under Wine, with a test program whose keys vanish
// between a look at the queue and a take from it: a frame finished while no
// message comes must still reach the window, with no key pressed and no
// pointer moved to wake it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "wine_session.h"
#include "xvfb_server.h"

namespace {

// The frame comes about half a second after the key; a loop asleep in the
// window library's wait would show it only at the next message.
constexpr auto frame_timeout = std::chrono::seconds(3);

class WineWindowLoop : public testing::Test {
 protected:
  void SetUp() override {
    wine::use_prefix();
    ASSERT_FALSE(server_.display_name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(client_.connected());
    wine::end_wine(server_.display_name());
  }

  // Whatever Wine still runs ends with the test.
  void TearDown() override {
    program_.reset();
    wine::end_wine(server_.display_name());
  }

  screen::XvfbServer server_;
  screen::X11Client client_{server_.display_name()};
  std::unique_ptr<screen::ProgramRun> program_;
};

TEST_F(WineWindowLoop, FrameFinishedAfterAVanishedKeyShowsWithNoFurtherMessage) {
  const std::filesystem::path folder =
      wine::program_folder("VanishingKey", "tests/win32/vanishing_key_program.exe");
  program_ = wine::start_program(folder / "vanishing_key_program.exe", server_.display_name());
  const std::optional<screen::WindowId> window =
      client_.find_window("Vanishing Key Test", wine::window_timeout);
  ASSERT_TRUE(window) << "no window";
  ASSERT_TRUE(client_.wait_for_row(*window, 1, "PRESS A KEY", wine::screen_timeout));
  client_.give_keyboard(*window);

  ASSERT_TRUE(screen::type_keys(server_.display_name(), {"a"}));
  EXPECT_TRUE(wine::wait_for_text(client_, *window, 2, 1, "SHOWN WITHOUT A MESSAGE", frame_timeout))
      << "the window slept through the finished frame";

  client_.press_close_button(*window);
  EXPECT_EQ(program_->wait_for_exit(wine::exit_timeout), 0);
}

}  // namespace
