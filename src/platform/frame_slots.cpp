#include "frame_slots.h"

namespace platform {

void FrameSlots::publish(const Frame& frame) {
  const int slot = claim_for_writing();
  *frames_[slot] = frame;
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

const Frame* FrameSlots::take_newest() {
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
    if (newest < 0) return nullptr;
    const std::uint64_t claimed = word(sequence_of(newest_word), reading);
    if (states_[newest].compare_exchange_strong(newest_word, claimed, std::memory_order_acq_rel)) {
      if (reading_slot_ >= 0) states_[reading_slot_].store(word(0, free_slot), std::memory_order_release);
      reading_slot_ = newest;
      taken_sequence_ = sequence_of(claimed);
      return frames_[newest].get();
    }
  }
}

}  // namespace platform
