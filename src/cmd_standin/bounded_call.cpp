/*
 * Runs statvfs, and statfs for the file system type when statvfs succeeds, on a worker thread,
 * while the caller waits on a condition variable for at most the timeout. Both sides share a heap
 * block through a shared_ptr, so a detached worker that finishes late still writes into live
 * memory.
 */
#include "bounded_call.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/vfs.h>
#include <thread>

namespace cmd_standin {

BoundedStatvfs bounded_statvfs(const std::string& path, std::chrono::milliseconds timeout) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    BoundedStatvfs result;
  };
  auto shared = std::make_shared<Shared>();
  std::thread worker([shared, path]() {
    BoundedStatvfs result;
    if (::statvfs(path.c_str(), &result.info) == 0) {
      result.ok = true;
      struct statfs fs {};
      if (::statfs(path.c_str(), &fs) == 0) {
        result.fs_type = static_cast<unsigned long>(fs.f_type);
        result.fs_type_known = true;
      }
    } else {
      result.error = errno;
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->result = result;
    shared->done = true;
    shared->done_signal.notify_one();
  });
  std::unique_lock<std::mutex> lock(shared->mutex);
  // The predicate covers spurious wakeups and a worker that finished before the wait began.
  bool finished = shared->done_signal.wait_for(lock, timeout, [&] { return shared->done; });
  if (!finished) {
    lock.unlock();
    worker.detach();
    BoundedStatvfs hung;
    hung.timed_out = true;
    hung.error = ETIMEDOUT;
    return hung;
  }
  BoundedStatvfs result = shared->result;
  lock.unlock();
  worker.join();
  return result;
}

}  // namespace cmd_standin
