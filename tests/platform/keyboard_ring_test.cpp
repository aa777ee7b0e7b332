// The keyboard ring between the window thread and the program thread: first
// in, first out, at most 15 waiting keys, and no entry lost or reordered
// when the two threads work on it at once.
#include "keyboard_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace platform {
namespace {

KeyEntry numbered(int n) { return KeyEntry{std::uint8_t(n & 0xFF), std::uint8_t((n >> 8) & 0xFF)}; }

TEST(KeyboardRing, IsEmptyAtStart) {
  KeyboardRing ring;
  EXPECT_EQ(ring.waiting(), 0);
  EXPECT_EQ(ring.pop(), std::nullopt);
}

TEST(KeyboardRing, GivesKeysBackInTheOrderPressed) {
  KeyboardRing ring;
  const std::vector<KeyEntry> keys = {{'s', 0x1F}, {13, 0x1C}, {0, 0x3B}, {0, 0}, {0xE9, 0}};
  for (const KeyEntry& key : keys) ASSERT_TRUE(ring.push(key));
  EXPECT_EQ(ring.waiting(), int(keys.size()));
  for (const KeyEntry& key : keys) EXPECT_EQ(ring.pop(), key);
  EXPECT_EQ(ring.pop(), std::nullopt);
}

TEST(KeyboardRing, HoldsFifteenKeysAndDropsTheSixteenth) {
  KeyboardRing ring;
  for (int n = 0; n < 15; ++n) ASSERT_TRUE(ring.push(numbered(n + 1))) << n;
  EXPECT_EQ(ring.waiting(), 15);
  EXPECT_FALSE(ring.push(numbered(100)));
  EXPECT_FALSE(ring.push(numbered(101)));
  EXPECT_EQ(ring.waiting(), 15);
  for (int n = 0; n < 15; ++n) EXPECT_EQ(ring.pop(), numbered(n + 1)) << n;
  EXPECT_EQ(ring.pop(), std::nullopt) << "dropped keys must not appear later";
}

TEST(KeyboardRing, TakesAKeyAgainOnceOneIsRead) {
  KeyboardRing ring;
  for (int n = 0; n < 15; ++n) ASSERT_TRUE(ring.push(numbered(n)));
  ASSERT_EQ(ring.pop(), numbered(0));
  EXPECT_TRUE(ring.push(numbered(15)));
  EXPECT_FALSE(ring.push(numbered(16)));
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(ring.pop(), numbered(n));
}

TEST(KeyboardRing, WrapsAroundOverManyPushesAndPops) {
  KeyboardRing ring;
  int next_in = 0;
  int next_out = 0;
  // Batches of changing size walk the indices around the ring many times.
  for (int round = 0; round < 500; ++round) {
    const int batch = 1 + round % 15;
    for (int i = 0; i < batch; ++i) ASSERT_TRUE(ring.push(numbered(next_in++)));
    ASSERT_EQ(ring.waiting(), batch);
    const int taken = 1 + (round * 7) % batch;
    for (int i = 0; i < taken; ++i) ASSERT_EQ(ring.pop(), numbered(next_out++));
    while (ring.waiting() > 0) ASSERT_EQ(ring.pop(), numbered(next_out++));
  }
  EXPECT_EQ(next_in, next_out);
}

TEST(KeyboardRing, ProducerAndConsumerThreadsLoseAndReorderNothing) {
  KeyboardRing ring;
  constexpr int key_count = 200000;
  std::atomic<bool> producer_done{false};
  std::thread producer([&] {
    for (int n = 0; n < key_count; ++n) {
      // The window thread drops a key when the ring is full; this producer
      // waits instead so that every key must come through.
      while (!ring.push(numbered(n))) std::this_thread::yield();
    }
    producer_done = true;
  });
  int received = 0;
  int mismatches = 0;
  int first_mismatch = -1;
  for (;;) {
    const bool done_before_looking = producer_done;
    const std::optional<KeyEntry> key = ring.pop();
    if (!key) {
      if (done_before_looking) break;
      std::this_thread::yield();
      continue;
    }
    if (!(*key == numbered(received)) && mismatches++ == 0) first_mismatch = received;
    ++received;
  }
  producer.join();
  EXPECT_EQ(received, key_count);
  EXPECT_EQ(mismatches, 0) << "first wrong entry at key " << first_mismatch;
}

}  // namespace
}  // namespace platform
