/*
 * Tests FrameSlots, which passes rendered frames from a publishing thread to a taking thread.
 * publish copies a frame into a slot along with its changed-row mask. take_newest returns the
 * newest frame not yet taken together with the rows the taker must update, or a null frame if
 * there is none. A frame that has been taken keeps its contents while later frames are published.
 * The tests check that every frame taken matches the whole frame as published, including under
 * concurrent use.
 */
#include "frame_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using platform::Frame;
using platform::FrameSlots;
using platform::Pixel;
using platform::RowMask;
using platform::all_rows;

namespace {

std::unique_ptr<Frame> uniform_frame(Pixel value) {
  auto frame = std::make_unique<Frame>();
  frame->fill(value);
  return frame;
}

// Row numbers count from 1, so row 1 is bit 0 and row 25 is bit 24.
constexpr RowMask row(int number) { return RowMask(1) << (number - 1); }

// Gives each row of `rows` in `frame` the value `value`.
void fill_rows(Frame& frame, RowMask rows, Pixel value) {
  for (int number = 1; number <= platform::page_rows; ++number) {
    if ((rows & row(number)) == 0) continue;
    const auto first = frame.begin() + platform::first_pixel_of_row(number - 1);
    // first_pixel_of_row(1) is the pixel count of one row, because row 0 starts at pixel 0.
    std::fill(first, first + platform::first_pixel_of_row(1), value);
  }
}

}  // namespace

TEST(FrameSlots, NothingToTakeBeforeTheFirstFrame) {
  FrameSlots slots;
  EXPECT_EQ(slots.take_newest().frame, nullptr);
}

TEST(FrameSlots, AFrameIsTakenOnce) {
  FrameSlots slots;
  slots.publish(*uniform_frame(5), all_rows);
  const Frame* taken = slots.take_newest().frame;
  ASSERT_NE(taken, nullptr);
  // With uniform frames, the first pixel alone tells which publication was taken.
  EXPECT_EQ((*taken)[0], 5u);
  EXPECT_EQ(slots.take_newest().frame, nullptr);
}

TEST(FrameSlots, NewestWins) {
  FrameSlots slots;
  // Seven publications with no take between them leave only the last one to take.
  for (Pixel value = 1; value <= 7; ++value) slots.publish(*uniform_frame(value), all_rows);
  const Frame* taken = slots.take_newest().frame;
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ((*taken)[0], 7u);
  EXPECT_EQ(slots.take_newest().frame, nullptr);
}

TEST(FrameSlots, FrameBeingShownIsNotOverwritten) {
  FrameSlots slots;
  slots.publish(*uniform_frame(1), all_rows);
  const Frame* shown = slots.take_newest().frame;
  ASSERT_NE(shown, nullptr);
  // The nine publications made while frame 1 is held must all use other slots; frame 1's first and
  // last pixels still read 1.
  for (Pixel value = 2; value <= 10; ++value) slots.publish(*uniform_frame(value), all_rows);
  EXPECT_EQ((*shown)[0], 1u);
  EXPECT_EQ((*shown)[shown->size() - 1], 1u);
  const Frame* next = slots.take_newest().frame;
  ASSERT_NE(next, nullptr);
  EXPECT_EQ((*next)[0], 10u);
}

// One thread publishes frames each filled with its own number while the
// other takes them: every frame taken is whole, and the numbers only grow.
TEST(FrameSlots, NoFrameIsTornUnderConcurrentUse) {
  FrameSlots slots;
  constexpr Pixel frames_published = 400;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    auto frame = std::make_unique<Frame>();
    for (Pixel value = 1; value <= frames_published; ++value) {
      frame->fill(value);
      slots.publish(*frame, all_rows);
    }
    done.store(true);
  });

  Pixel last = 0;
  int torn = 0;
  int taken_count = 0;
  for (;;) {
    // done is read before the take. A null take seen after that can then only follow the final
    // publication. Reading done after the take could end the loop with the last frame never taken.
    const bool writer_done = done.load();
    if (const Frame* frame = slots.take_newest().frame) {
      const Pixel first = (*frame)[0];
      for (Pixel p : *frame) torn += p != first;
      // Values taken must rise strictly: the newest frame wins, and no frame is taken twice.
      EXPECT_GT(first, last);
      last = first;
      ++taken_count;
    } else if (writer_done) {
      break;
    }
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(last, frames_published);
  // More than one take shows that the reader ran alongside the writer, not only after it finished.
  EXPECT_GT(taken_count, 1);
}

// Only the changed rows are copied into a slot, yet every frame taken is
// the whole frame as published, whichever slot carried it; a frame that was
// never taken makes the next one report every row.
TEST(FrameSlots, PartlyChangedFramesArriveWholeWithTheRowsThatChanged) {
  struct Step {
    RowMask changed;
    bool taken;
    RowMask reported;  // when taken
  };
  // A frame published but never taken makes the next take report every row, whatever changed in
  // it. For example, row 1's step is skipped, so the following step reports all_rows although it
  // changed only row 25; two skips in a row behave the same way.
  const Step steps[] = {
      {all_rows, true, all_rows},
      {row(3), true, row(3)},
      {row(5) | row(6), true, row(5) | row(6)},
      {row(1), false, 0},
      {row(25), true, all_rows},
      {row(2), true, row(2)},
      {row(7) | row(25), true, row(7) | row(25)},
      {row(8), false, 0},
      {row(9), false, 0},
      {row(10), true, all_rows},
      {row(11), true, row(11)},
  };
  FrameSlots slots;
  Frame published{};
  Pixel value = 0;
  for (const Step& step : steps) {
    // Each step writes a new value into its changed rows, so a stale row from an older slot would
    // fail the whole-frame comparison.
    fill_rows(published, step.changed, ++value);
    slots.publish(published, step.changed);
    if (!step.taken) continue;
    const platform::TakenFrame taken = slots.take_newest();
    ASSERT_NE(taken.frame, nullptr) << "step " << value;
    EXPECT_EQ(taken.changed_rows, step.reported) << "step " << value;
    EXPECT_TRUE(*taken.frame == published) << "step " << value;
  }
}
