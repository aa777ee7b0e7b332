#include "main_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

using platform::MainLoop;
using platform::RuntimeSignals;

namespace {

class ScriptedLockKeys final : public platform::LockKeyWatch {
 public:
  bool ctrl_num_lock_switched_on() override { return std::exchange(switched_on, false); }
  bool switched_on = false;
};

class MainLoopTest : public testing::Test {
 protected:
  platform::TextPage page_;
  platform::FrameSlots frames_;
  RuntimeSignals signals_;
  ScriptedLockKeys lock_keys_;
  MainLoop loop_{platform::MainLoopParts{page_, frames_, signals_, lock_keys_}};
};

}  // namespace

TEST_F(MainLoopTest, EverySecondPassRendersWhatChanged) {
  EXPECT_FALSE(loop_.run_pass(0));
  EXPECT_NE(frames_.take_newest().frame, nullptr);  // the first pass draws the page
  page_.print("x", false);
  loop_.run_pass(16);
  EXPECT_EQ(frames_.take_newest().frame, nullptr);
  loop_.run_pass(32);
  const platform::Frame* frame = frames_.take_newest().frame;
  ASSERT_NE(frame, nullptr);
  // The "x" now stands in the frame's first cell: some pixel of it is lit.
  bool lit = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) lit = lit || (*frame)[y * platform::frame_width + x] != (*frame)[0];
  }
  EXPECT_TRUE(lit);
  loop_.run_pass(48);
  loop_.run_pass(64);
  EXPECT_EQ(frames_.take_newest().frame, nullptr);  // nothing changed
}

namespace {

int frames_announced = 0;
void announce_frame() { ++frames_announced; }

}  // namespace

// The window is told of each frame published, and only then.
TEST_F(MainLoopTest, EachPublishedFrameIsAnnounced) {
  frames_announced = 0;
  MainLoop loop(platform::MainLoopParts{page_, frames_, signals_, lock_keys_, announce_frame});
  const struct {
    bool page_changed;
    int announced;  // after the pass
  } passes[] = {{false, 1}, {true, 1}, {false, 2}, {false, 2}, {false, 2}, {true, 2}, {false, 3}};
  for (int i = 0; i < std::ssize(passes); ++i) {
    if (passes[i].page_changed) page_.print("x", false);
    loop.run_pass(16 * i);
    EXPECT_EQ(frames_announced, passes[i].announced) << "pass " << i;
  }
}

TEST_F(MainLoopTest, NumLockWithCtrlPauses) {
  loop_.run_pass(0);
  EXPECT_FALSE(signals_.paused.load());
  lock_keys_.switched_on = true;
  loop_.run_pass(16);
  EXPECT_TRUE(signals_.paused.load());
}

TEST_F(MainLoopTest, WhenTheProcessMustEnd) {
  struct Case {
    bool close_button;
    bool close_request;
    bool command_running;
    bool ends;
  };
  const Case cases[] = {
      {false, false, false, false},
      {true, false, false, true},
      {true, false, true, true},   // the close button counts while a command runs
      {false, true, false, true},
      {false, true, true, false},  // a close request waits for the command
  };
  for (const Case& c : cases) {
    RuntimeSignals signals;
    ScriptedLockKeys lock_keys;
    MainLoop loop(platform::MainLoopParts{page_, frames_, signals, lock_keys});
    signals.close_button = c.close_button;
    signals.close_request = c.close_request;
    signals.command_running = c.command_running;
    EXPECT_EQ(loop.run_pass(0), c.ends)
        << c.close_button << c.close_request << c.command_running;
  }
}

namespace {

// Answers the stop request as a thread of the runtime does, `delay` after
// it is raised, and tells so on the standard error stream, where the death
// test reads it.
void acknowledge_stop(RuntimeSignals& signals, std::atomic<bool>& acknowledgement,
                      std::chrono::milliseconds delay, const char* message) {
  signals.stop_request.wait(false, std::memory_order_acquire);
  std::this_thread::sleep_for(delay);
  std::fprintf(stderr, "%s\n", message);
  acknowledgement.store(true, std::memory_order_release);
}

}  // namespace

// The process ends with exit code 0, but only once both threads have
// answered the stop, however late either one answers.
TEST_F(MainLoopTest, TheProcessEndsOnlyOnceTheProgramAndTimerThreadsHaveAcknowledged) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using std::chrono::milliseconds;
  const struct {
    milliseconds program_delay;
    milliseconds timer_delay;
    const char* output;
  } cases[] = {
      {milliseconds(200), milliseconds(0), "^timer stopped\nprogram stopped\n$"},
      {milliseconds(0), milliseconds(200), "^program stopped\ntimer stopped\n$"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          std::thread(acknowledge_stop, std::ref(signals_), std::ref(signals_.program_thread_stopped),
                      c.program_delay, "program stopped")
              .detach();
          std::thread(acknowledge_stop, std::ref(signals_), std::ref(signals_.timer_thread_stopped),
                      c.timer_delay, "timer stopped")
              .detach();
          signals_.close_request = true;
          platform::run_main_loop(loop_, signals_);
        },
        testing::ExitedWithCode(0), c.output);
  }
}
