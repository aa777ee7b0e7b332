// The keyboard ring: 16 entries of a character byte and a scan code, as in
// the PC BIOS keyboard buffer. One slot always stays free to tell a full
// ring from an empty one, so at most 15 keys wait; a key pressed while 15
// wait is dropped.
//
// Threads: the window thread pushes (and only it writes `tail_`), the
// program thread pops (and only it writes `head_`). Each index is published
// with release and read with acquire, so the entry written before the index
// moved is the one the other side reads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace platform {

struct KeyEntry {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  bool operator==(const KeyEntry&) const = default;
};

class KeyboardRing {
 public:
  static constexpr int slots = 16;
  static constexpr int capacity = slots - 1;

  // False when the ring is full and the key was dropped.
  bool push(KeyEntry key);
  std::optional<KeyEntry> pop();
  int waiting() const;

 private:
  std::array<std::atomic<std::uint16_t>, slots> entries_{};
  std::atomic<int> head_{0};  // next entry to pop; program thread
  std::atomic<int> tail_{0};  // next free slot; window thread
};

}  // namespace platform
