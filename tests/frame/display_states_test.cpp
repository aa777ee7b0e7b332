/*
 * Checks the display-state helpers. Stepping from Windowed cycles through the four full-screen
 * states and back again. Each state is classed as full screen, smoothed, both or neither. Each
 * state also gives a viewport for a window of a given size: stretched states fill the whole
 * window, and proportional states keep an 8:5 picture centred between bars.
 */
#include "display_states.h"

#include <gtest/gtest.h>

using platform::DisplayState;
using platform::Viewport;

// Five steps from Windowed land back on Windowed, so the cycle holds exactly these five states in
// this order.
TEST(DisplayStates, AltEnterStepsThroughAllFiveAndBack) {
  DisplayState state = DisplayState::Windowed;
  const DisplayState expected[] = {
      DisplayState::FullScreenStretched, DisplayState::FullScreenStretchedSmoothed,
      DisplayState::FullScreenProportional, DisplayState::FullScreenProportionalSmoothed,
      DisplayState::Windowed};
  // Each step starts from the state the previous step returned, so one wrong link shifts every
  // later expectation.
  for (DisplayState next : expected) {
    state = platform::next_display_state(state);
    EXPECT_EQ(state, next);
  }
}

TEST(DisplayStates, FullScreenAndSmoothing) {
  struct Case {
    DisplayState state;
    bool full_screen;
    bool smoothed;
  };
  const Case cases[] = {
      {DisplayState::Windowed, false, false},
      {DisplayState::FullScreenStretched, true, false},
      {DisplayState::FullScreenStretchedSmoothed, true, true},
      {DisplayState::FullScreenProportional, true, false},
      {DisplayState::FullScreenProportionalSmoothed, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::is_full_screen(c.state), c.full_screen) << int(c.state);
    EXPECT_EQ(platform::is_smoothed(c.state), c.smoothed) << int(c.state);
  }
}

TEST(DisplayStates, FrameViewport) {
  struct Case {
    DisplayState state;
    int window_width;
    int window_height;
    Viewport expected;
  };
  // Viewports read {x, y, width, height}. For 1024x768, which is taller than 8:5, the width stays
  // 1024 and the height is 1024*5/8 = 640, leaving (768-640)/2 = 64 above. For 1920x1080, which is
  // wider, the height stays 1080 and the width is 1080*8/5 = 1728, offset (1920-1728)/2 = 96.
  const Case cases[] = {
      {DisplayState::Windowed, 640, 400, {0, 0, 640, 400}},
      {DisplayState::FullScreenStretched, 1024, 768, {0, 0, 1024, 768}},
      {DisplayState::FullScreenStretchedSmoothed, 1920, 1080, {0, 0, 1920, 1080}},
      // 4:3 screen: bars above and below.
      {DisplayState::FullScreenProportional, 1024, 768, {0, 64, 1024, 640}},
      // 16:9 screen: bars left and right.
      {DisplayState::FullScreenProportionalSmoothed, 1920, 1080, {96, 0, 1728, 1080}},
      // Exactly 8:5.
      {DisplayState::FullScreenProportional, 1280, 800, {0, 0, 1280, 800}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::frame_viewport(c.state, c.window_width, c.window_height), c.expected)
        << int(c.state) << " " << c.window_width << "x" << c.window_height;
  }
}
