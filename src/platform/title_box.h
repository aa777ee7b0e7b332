// The window caption, handed from the program thread to the window thread.
// A caption may be set before the window exists; the window takes whichever
// was set last when it is created and each time the caption changes.
#pragma once

#include <atomic>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

class TitleBox {
 public:
  // Program thread. Every caption set stays allocated for the life of the
  // process, so the window thread never reads a freed string; a program
  // sets its caption a handful of times at most.
  void set(std::string_view title) {
    kept_.emplace_back(title);
    current_.store(&kept_.back(), std::memory_order_release);
  }

  // Window thread: the newest caption when it differs from the one last
  // taken, else nullptr.
  const std::string* take_if_changed() {
    const std::string* now = current_.load(std::memory_order_acquire);
    if (now == taken_) return nullptr;
    taken_ = now;
    return now;
  }

 private:
  std::deque<std::string> kept_;                   // program thread
  std::atomic<const std::string*> current_{&untitled_};
  const std::string* taken_ = nullptr;             // window thread
  const std::string untitled_ = "Untitled";
};

}  // namespace platform
