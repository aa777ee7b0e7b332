// Three frame slots carry finished frames from the main-loop thread, which
// renders them, to the window thread, which shows them. Neither side ever
// waits for the other: with one slot being read and one holding the newest
// frame, the writer always finds a third.
//
// Each slot has one state word: its sequence number shifted left by two,
// or'ed with its state. The writer (main-loop thread) moves a slot from
// free or an older finished frame to writing, fills it, and publishes it as
// finished with the next sequence number (release). The reader (window
// thread) claims the finished slot with the highest sequence number by a
// compare-and-swap to reading, and frees the slot it read before. Because
// the sequence number is part of the word, a claim never succeeds on a slot
// that was rewritten in between.
//
// Frames mostly differ in a few rows (a typed character, the cursor's
// blink), so only rows are copied and uploaded that changed. The writer
// keeps, per slot, the rows in which that slot is behind the newest frame
// and brings just those up to date. Each slot also carries the rows in
// which its frame differs from the one published before it; a reader that
// missed a frame in between takes every row.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "frame.h"

namespace platform {

struct TakenFrame {
  const Frame* frame = nullptr;  // nullptr: nothing newer than the frame taken before
  RowMask changed_rows = 0;      // the rows in which it differs from that frame
};

class FrameSlots {
 public:
  static constexpr int slot_count = 3;

  // Main-loop thread: brings a slot the reader does not hold up to `frame`,
  // which differs from the frame published before in `changed_rows`, and
  // marks it with the next sequence number.
  void publish(const Frame& frame, RowMask changed_rows);

  // Window thread: the newest finished frame when it is newer than the one
  // taken last. The frame stays untouched by the writer until the next
  // call.
  TakenFrame take_newest();

 private:
  enum SlotState : std::uint64_t { free_slot = 0, writing = 1, finished = 2, reading = 3 };
  static constexpr std::uint64_t word(std::uint64_t sequence, SlotState state) {
    return sequence << 2 | state;
  }
  static constexpr SlotState state_of(std::uint64_t w) { return SlotState(w & 3); }
  static constexpr std::uint64_t sequence_of(std::uint64_t w) { return w >> 2; }

  int claim_for_writing();

  std::array<std::atomic<std::uint64_t>, slot_count> states_{};
  // Not cleared: a slot gets every row before it is first published, and
  // clearing three frames would hold up the start.
  std::array<std::unique_ptr<Frame>, slot_count> frames_{
      std::make_unique_for_overwrite<Frame>(), std::make_unique_for_overwrite<Frame>(),
      std::make_unique_for_overwrite<Frame>()};
  // Written with the slot's frame, before the slot is published.
  std::array<RowMask, slot_count> changed_rows_{};
  std::array<RowMask, slot_count> rows_behind_{all_rows, all_rows, all_rows};  // main-loop thread
  std::uint64_t next_sequence_ = 1;   // main-loop thread
  std::uint64_t taken_sequence_ = 0;  // window thread
  int reading_slot_ = -1;             // window thread
};

}  // namespace platform
