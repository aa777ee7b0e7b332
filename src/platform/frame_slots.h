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
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "frame.h"

namespace platform {

class FrameSlots {
 public:
  static constexpr int slot_count = 3;

  // Main-loop thread: copies `frame` into a slot the reader does not hold
  // and marks it with the next sequence number.
  void publish(const Frame& frame);

  // Window thread: the newest finished frame when it is newer than the one
  // taken last, else nullptr. The frame stays untouched by the writer until
  // the next call.
  const Frame* take_newest();

 private:
  enum SlotState : std::uint64_t { free_slot = 0, writing = 1, finished = 2, reading = 3 };
  static constexpr std::uint64_t word(std::uint64_t sequence, SlotState state) {
    return sequence << 2 | state;
  }
  static constexpr SlotState state_of(std::uint64_t w) { return SlotState(w & 3); }
  static constexpr std::uint64_t sequence_of(std::uint64_t w) { return w >> 2; }

  int claim_for_writing();

  std::array<std::atomic<std::uint64_t>, slot_count> states_{};
  std::array<std::unique_ptr<Frame>, slot_count> frames_{
      std::make_unique<Frame>(), std::make_unique<Frame>(), std::make_unique<Frame>()};
  std::uint64_t next_sequence_ = 1;   // main-loop thread
  std::uint64_t taken_sequence_ = 0;  // window thread
  int reading_slot_ = -1;             // window thread
};

}  // namespace platform
