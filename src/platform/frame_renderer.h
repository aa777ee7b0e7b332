// Draws the text page into a frame, as the VGA text mode does: each cell's
// glyph from the font in its foreground colour on its background colour,
// blinking cells, and the text cursor as an underline.
//
// Runs on the main-loop thread and only reads the page. Only what changed
// is drawn: the rows the page marked, the rows with blinking cells when the
// blink phase turns, and the rows the cursor leaves or enters.
#pragma once

#include <cstdint>
#include <memory>

#include "frame.h"
#include "text_page.h"

namespace platform {

// Half periods of the two blinks, as the VGA counts them at 60 frames a
// second: the cursor turns every 16 frames, blinking text every 32.
inline constexpr int cursor_blink_half_period_ms = 267;
inline constexpr int text_blink_half_period_ms = 533;

struct BlinkPhases {
  bool text_shown = true;    // off: blinking cells show only their background
  bool cursor_shown = true;  // off: a visible cursor is not drawn
  bool operator==(const BlinkPhases&) const = default;
};

// The phases at a time counted in milliseconds from any fixed start.
BlinkPhases blink_phases_at(std::int64_t time_ms);

class FrameRenderer {
 public:
  // The first render draws the whole page.
  explicit FrameRenderer(TextPage& page);

  // Brings the frame up to date with the page. The rows drawn; none when
  // nothing in the frame changed.
  RowMask render(BlinkPhases phases);
  const Frame& frame() const { return *frame_; }

 private:
  void draw_row(int row);
  void draw_cell(int row, int column, Cell cell);
  void draw_cursor(const CursorState& cursor);

  TextPage& page_;
  std::unique_ptr<Frame> frame_ = std::make_unique_for_overwrite<Frame>();  // the first render draws it all
  BlinkPhases phases_;
  RowMask rows_with_blink_ = 0;  // as drawn last
  CursorState drawn_cursor_;
  bool cursor_drawn_ = false;
};

}  // namespace platform
