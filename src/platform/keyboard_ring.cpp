/*
 * Lock-free ring for one pusher and one popper: each side writes or reads its slot before
 * publishing its own index.
 */
#include "keyboard_ring.h"

namespace platform {

bool KeyboardRing::push(KeyEntry key) {
  const int tail = tail_.load(std::memory_order_relaxed);
  const int next = (tail + 1) % slots;
  if (next == head_.load(std::memory_order_acquire)) return false;
  // Character in the low byte, scan code in the high: ch 13, scan 28 packs to 7181.
  entries_[tail].store(std::uint16_t(key.ch | (key.scan << 8)), std::memory_order_relaxed);
  tail_.store(next, std::memory_order_release);
  return true;
}

std::optional<KeyEntry> KeyboardRing::pop() {
  const int head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
  const std::uint16_t w = entries_[head].load(std::memory_order_relaxed);
  head_.store((head + 1) % slots, std::memory_order_release);
  return KeyEntry{std::uint8_t(w & 0xFF), std::uint8_t(w >> 8)};
}

int KeyboardRing::waiting() const {
  const int n = tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
  // Indices wrap: tail 2, head 14 gives (-12 + 16) % 16 = 4.
  return (n + slots) % slots;
}

}  // namespace platform
