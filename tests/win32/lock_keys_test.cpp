// Windows keeps the keyboard's state per thread, as each thread takes its
// key messages. A thread of the test's own stands for the window thread:
// it gives itself the keyboard state that a press of Num Lock leaves and
// notes the press, as the window procedure does. The watch, asked on the
// test's main thread as the main-loop thread asks it, must see what that
// thread saw, though its own thread's keyboard state never changed.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include "lock_keys.h"
#include "num_lock_messages.h"

namespace platform {
namespace {

struct NumLockPress {
  const char* name;
  bool num_lock_on_after;
  bool ctrl_held;
  bool repeat;
  bool pauses;
};

void PrintTo(const NumLockPress& press, std::ostream* out) { *out << press.name; }

void press_num_lock_on_a_window_thread(const NumLockPress& press) {
  std::thread([&press] {
    BYTE keys[256] = {};
    if (press.num_lock_on_after) keys[VK_NUMLOCK] = 0x01;
    if (press.ctrl_held) keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    SetKeyboardState(keys);
    note_num_lock_pressed(press.repeat ? LPARAM(1) << 30 : 0);
  }).join();
}

class CtrlNumLock : public testing::TestWithParam<NumLockPress> {};

TEST_P(CtrlNumLock, SeenOnTheWindowThreadReachesTheMainLoopOnce) {
  const std::unique_ptr<LockKeyWatch> watch = make_lock_key_watch("");
  press_num_lock_on_a_window_thread(GetParam());
  EXPECT_EQ(watch->ctrl_num_lock_switched_on(), GetParam().pauses);
  EXPECT_FALSE(watch->ctrl_num_lock_switched_on()) << "one press counted twice";
}

INSTANTIATE_TEST_SUITE_P(
    Presses, CtrlNumLock,
    testing::Values(NumLockPress{"SwitchedOnWithCtrl", true, true, false, true},
                    NumLockPress{"SwitchedOnWithoutCtrl", true, false, false, false},
                    NumLockPress{"SwitchedOffWithCtrl", false, true, false, false},
                    NumLockPress{"RepeatWhileHeldWithCtrl", true, true, true, false}),
    [](const testing::TestParamInfo<NumLockPress>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
