// Windows keeps the keyboard's state per thread, as the thread takes key
// messages from its queue: GetKeyState on a thread that owns no window,
// such as the main-loop thread, may never see Num Lock change. So the
// window thread, where the key messages arrive, looks at Num Lock and Ctrl
// and hands the main-loop thread what it saw.
#pragma once

#include <windows.h>

namespace platform {

// Window thread only: from its window procedure, for each WM_KEYDOWN or
// WM_SYSKEYDOWN of VK_NUMLOCK, with that message's flags.
void note_num_lock_pressed(LPARAM flags);

}  // namespace platform
