/*
 * Gives the order in which Alt+Enter cycles the display states, whether a state is full screen or
 * smoothed, and where the frame lies in the window: stretched states fill the whole window,
 * proportional ones a centred rectangle of the frame's shape.
 */
#include "display_states.h"

#include "frame.h"

namespace platform {

DisplayState next_display_state(DisplayState state) {
  switch (state) {
    case DisplayState::Windowed: return DisplayState::FullScreenStretched;
    case DisplayState::FullScreenStretched: return DisplayState::FullScreenStretchedSmoothed;
    case DisplayState::FullScreenStretchedSmoothed: return DisplayState::FullScreenProportional;
    case DisplayState::FullScreenProportional: return DisplayState::FullScreenProportionalSmoothed;
    case DisplayState::FullScreenProportionalSmoothed: return DisplayState::Windowed;
  }
  // Reached only for a value outside the five enumerators.
  return DisplayState::Windowed;
}

bool is_full_screen(DisplayState state) { return state != DisplayState::Windowed; }

bool is_smoothed(DisplayState state) {
  return state == DisplayState::FullScreenStretchedSmoothed ||
         state == DisplayState::FullScreenProportionalSmoothed;
}

Viewport frame_viewport(DisplayState state, int window_width, int window_height) {
  const bool proportional = state == DisplayState::FullScreenProportional ||
                            state == DisplayState::FullScreenProportionalSmoothed;
  if (!proportional) return Viewport{0, 0, window_width, window_height};
  // The widest rectangle of the frame's proportions that fits, centred.
  int width = window_width;
  // Integer division truncates: a 1920 x 1080 window gives height 1200 > 1080, so height 1080,
  // width 1728, x 96, y 0.
  int height = window_width * frame_height / frame_width;
  if (height > window_height) {
    height = window_height;
    width = window_height * frame_width / frame_height;
  }
  return Viewport{(window_width - width) / 2, (window_height - height) / 2, width, height};
}

}  // namespace platform
