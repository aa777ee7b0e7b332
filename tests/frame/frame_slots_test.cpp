#include "frame_slots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using platform::Frame;
using platform::FrameSlots;
using platform::Pixel;

namespace {

std::unique_ptr<Frame> uniform_frame(Pixel value) {
  auto frame = std::make_unique<Frame>();
  frame->fill(value);
  return frame;
}

}  // namespace

TEST(FrameSlots, NothingToTakeBeforeTheFirstFrame) {
  FrameSlots slots;
  EXPECT_EQ(slots.take_newest(), nullptr);
}

TEST(FrameSlots, AFrameIsTakenOnce) {
  FrameSlots slots;
  slots.publish(*uniform_frame(5));
  const Frame* taken = slots.take_newest();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ((*taken)[0], 5u);
  EXPECT_EQ(slots.take_newest(), nullptr);
}

TEST(FrameSlots, NewestWins) {
  FrameSlots slots;
  for (Pixel value = 1; value <= 7; ++value) slots.publish(*uniform_frame(value));
  const Frame* taken = slots.take_newest();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ((*taken)[0], 7u);
  EXPECT_EQ(slots.take_newest(), nullptr);
}

TEST(FrameSlots, FrameBeingShownIsNotOverwritten) {
  FrameSlots slots;
  slots.publish(*uniform_frame(1));
  const Frame* shown = slots.take_newest();
  ASSERT_NE(shown, nullptr);
  for (Pixel value = 2; value <= 10; ++value) slots.publish(*uniform_frame(value));
  EXPECT_EQ((*shown)[0], 1u);
  EXPECT_EQ((*shown)[shown->size() - 1], 1u);
  const Frame* next = slots.take_newest();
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
      slots.publish(*frame);
    }
    done.store(true);
  });

  Pixel last = 0;
  int torn = 0;
  int taken_count = 0;
  for (;;) {
    const bool writer_done = done.load();
    if (const Frame* frame = slots.take_newest()) {
      const Pixel first = (*frame)[0];
      for (Pixel p : *frame) torn += p != first;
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
  EXPECT_GT(taken_count, 1);
}
