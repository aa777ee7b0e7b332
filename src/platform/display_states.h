// The five display states that Alt+Enter steps through, and where the frame
// lies in the window in each.
#pragma once

namespace platform {

enum class DisplayState {
  Windowed,
  FullScreenStretched,
  FullScreenStretchedSmoothed,
  FullScreenProportional,  // 640 x 400 proportions kept, black bars beside
  FullScreenProportionalSmoothed,
};

// The state Alt+Enter leads to; the last leads back to windowed.
DisplayState next_display_state(DisplayState state);
bool is_full_screen(DisplayState state);
// Smoothed states filter the frame linearly, the others take the nearest
// pixel.
bool is_smoothed(DisplayState state);

struct Viewport {
  int x = 0;  // from the window's left edge
  int y = 0;  // from the window's bottom edge, as OpenGL counts
  int width = 0;
  int height = 0;
  bool operator==(const Viewport&) const = default;
};

// The rectangle of the window the frame fills.
Viewport frame_viewport(DisplayState state, int window_width, int window_height);

}  // namespace platform
