#include "frame_slots.h"

#include <algorithm>

namespace platform {

void FrameSlots::publish(const Frame& frame, RowMask changed_rows) {
  for (RowMask& behind : rows_behind_) behind |= changed_rows;
  const int slot = claim_for_writing();
  for_each_row_band(rows_behind_[slot], [&](int first_row, int row_count) {
    const auto first = frame.begin() + first_pixel_of_row(first_row);
    const auto end = frame.begin() + first_pixel_of_row(first_row + row_count);
    std::copy(first, end, frames_[slot]->begin() + first_pixel_of_row(first_row));
  });
  rows_behind_[slot] = 0;
  changed_rows_[slot] = changed_rows;
  states_[slot].store(word(next_sequence_++, finished), std::memory_order_release);
}

// A free slot if there is one, else the older of the two finished ones; the
// reader holds at most one slot, so one of the two always exists. A claim
// can lose against the reader, which then has freed the slot it held.
int FrameSlots::claim_for_writing() {
  for (;;) {
    int free = -1;
    int oldest = -1;
    std::array<std::uint64_t, slot_count> seen{};
    for (int i = 0; i < slot_count; ++i) {
      seen[i] = states_[i].load(std::memory_order_acquire);
      if (state_of(seen[i]) == free_slot && free < 0) free = i;
      if (state_of(seen[i]) == finished &&
          (oldest < 0 || sequence_of(seen[i]) < sequence_of(seen[oldest]))) {
        oldest = i;
      }
    }
    const int chosen = free >= 0 ? free : oldest;
    if (chosen >= 0 && states_[chosen].compare_exchange_strong(seen[chosen], word(0, writing),
                                                               std::memory_order_acq_rel)) {
      return chosen;
    }
  }
}

TakenFrame FrameSlots::take_newest() {
  for (;;) {
    int newest = -1;
    std::uint64_t newest_word = 0;
    for (int i = 0; i < slot_count; ++i) {
      const std::uint64_t w = states_[i].load(std::memory_order_acquire);
      if (state_of(w) == finished && sequence_of(w) > taken_sequence_ &&
          (newest < 0 || sequence_of(w) > sequence_of(newest_word))) {
        newest = i;
        newest_word = w;
      }
    }
    if (newest < 0) return {};
    const std::uint64_t claimed = word(sequence_of(newest_word), reading);
    if (states_[newest].compare_exchange_strong(newest_word, claimed, std::memory_order_acq_rel)) {
      if (reading_slot_ >= 0) states_[reading_slot_].store(word(0, free_slot), std::memory_order_release);
      reading_slot_ = newest;
      // The first frame is taken whole: nothing came before it.
      const bool follows_taken = taken_sequence_ != 0 && sequence_of(claimed) == taken_sequence_ + 1;
      taken_sequence_ = sequence_of(claimed);
      return TakenFrame{frames_[newest].get(), follows_taken ? changed_rows_[newest] : all_rows};
    }
  }
}

}  // namespace platform
