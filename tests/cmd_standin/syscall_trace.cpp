/*
 * Runs the built cmd under ptrace in a forked child and passes each system-call entry and exit of
 * every thread to a callback, which runs while that thread is held at the stop. The child stops
 * itself before exec so the trace options can be set; follow then waits on all threads, remembers
 * each thread's call number from entry to exit, and resumes each one, passing on the program's own
 * signals. A Watchdog kills the child after a time limit, and standard output and error are read
 * back from files once all threads have ended. read_traced_string reads a string argument out of a
 * traced thread's memory.
 */
#include "syscall_trace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace cmd_standin::testing {

namespace {

// TRACESYSGOOD marks system-call stops as SIGTRAP|0x80, TRACECLONE follows new threads, TRACEEXEC
// turns exec into an event stop instead of a plain SIGTRAP, and EXITKILL kills cmd if the tracer
// dies.
constexpr long kTraceOptions =
    PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;

// Kills `child` unless it has been ended in time.
class Watchdog {
 public:
  Watchdog(pid_t child, int limit_seconds)
      : thread_([this, child, limit_seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          // The predicate covers spurious wakeups and an end that comes before the wait starts;
          // only a full timeout kills the child.
          if (!ended_cv_.wait_for(lock, std::chrono::seconds(limit_seconds), [this] { return ended_; })) {
            fired_ = true;
            ::kill(child, SIGKILL);
          }
        }) {}
  // Marks the end and joins, so the thread never outlives the object and no kill can follow once
  // this returns.
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    ended_cv_.notify_one();
    thread_.join();
  }
  bool fired() const { return fired_; }

 private:
  std::mutex mutex_;
  std::condition_variable ended_cv_;
  bool ended_ = false;
  // Atomic because the watchdog thread sets it while the tracer reads it.
  std::atomic<bool> fired_{false};
  // Declared last so the mutex, condition variable and flags exist before the thread starts using
  // them.
  std::thread thread_;
};

// This process's environment, for cmd under the tracer. A leak check at
// its end would stop every thread with ptrace, which a traced process
// cannot, and fail it: in sanitizer builds the traced run leaves leaks to
// the untraced ones.
std::vector<std::string> traced_environment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "LSAN_OPTIONS=", 13) != 0) environment.emplace_back(*entry);
  environment.emplace_back("LSAN_OPTIONS=detect_leaks=0");
  return environment;
}

// In the child: asks to be traced, waits for the tracer, then becomes cmd.
[[noreturn]] void become_traced_cmd(const std::string& folder, char** argv, char** envp, int out, int err) {
  ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  ::raise(SIGSTOP);
  // The descriptors were opened close-on-exec, but dup2's copies on 1 and 2 are not, so only those
  // survive exec; any failure exits with 127.
  if (::chdir(folder.c_str()) != 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

SyscallStop stop_of(pid_t thread, const __ptrace_syscall_info& info, std::map<pid_t, std::uint64_t>& numbers) {
  SyscallStop stop;
  stop.thread = thread;
  if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
    stop.entry = true;
    stop.number = info.entry.nr;
    for (std::size_t i = 0; i < stop.args.size(); ++i) stop.args[i] = info.entry.args[i];
    numbers[thread] = stop.number;
  } else {
    // An exit stop carries no call number, so the one saved at the same thread's entry is used.
    stop.number = numbers[thread];
    stop.result = info.exit.rval;
  }
  return stop;
}

// Follows every thread of `child` from stop to stop until all have ended;
// returns the child's wait status.
int follow(pid_t child, const std::function<void(const SyscallStop&)>& on_stop) {
  std::map<pid_t, std::uint64_t> numbers;  // of the call each thread is in
  std::set<pid_t> known{child};
  int child_status = -1;
  while (true) {
    int status = 0;
    // __WALL also waits for clone threads; the loop ends when waitpid fails for a reason other
    // than EINTR, such as no traced thread being left.
    pid_t thread = ::waitpid(-1, &status, __WALL);
    if (thread < 0) {
      if (errno == EINTR) continue;
      return child_status;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      // Only the main child's status is kept; the ends of other threads are passed over.
      if (thread == child) child_status = status;
      continue;
    }
    int signal = WSTOPSIG(status);
    int deliver = 0;
    if (signal == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      // Stops other than entry and exit, such as seccomp stops, are resumed without calling the
      // callback.
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) > 0 &&
          (info.op == PTRACE_SYSCALL_INFO_ENTRY || info.op == PTRACE_SYSCALL_INFO_EXIT))
        on_stop(stop_of(thread, info, numbers));
    } else if ((status >> 16) == 0 && !(signal == SIGSTOP && known.insert(thread).second)) {
      // A new thread's first SIGSTOP is the tracer's; every other signal
      // is the program's own.
      deliver = signal;
    }
    ::ptrace(PTRACE_SYSCALL, thread, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
}

}  // namespace

std::string read_traced_string(pid_t thread, std::uint64_t address) {
  std::string text;
  char chunk[256];
  // Reads in 256-byte chunks, up to 4096 characters; a chunk that runs into unreadable memory
  // returns fewer bytes or fails, and the string ends there.
  while (text.size() < 4096) {
    iovec local{chunk, sizeof chunk};
    iovec remote{reinterpret_cast<void*>(address + text.size()), sizeof chunk};
    ssize_t got = ::process_vm_readv(thread, &local, 1, &remote, 1, 0);
    if (got <= 0) break;
    std::string_view part(chunk, static_cast<std::size_t>(got));
    std::size_t end = part.find('\0');
    text.append(part.substr(0, end));
    // The terminating NUL ends the string; without one, the loop keeps reading the next chunk.
    if (end != std::string_view::npos) break;
  }
  return text;
}

RunResult run_cmd_traced(const std::string& folder, const std::string& parameters,
                         const std::function<void(const SyscallStop&)>& on_stop, int limit_seconds) {
  RunResult result;
  result.status = -1;
  ScratchFolder outputs;
  int out = ::open(outputs.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  int err = ::open(outputs.file("err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  std::string program = CMD_STANDIN_BINARY;
  std::string argument = parameters;
  // The parameters go to cmd as a single argument, whatever blanks they hold.
  char* argv[] = {program.data(), argument.data(), nullptr};
  std::vector<std::string> environment = traced_environment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = ::fork();
  if (child == 0) become_traced_cmd(folder, argv, envp.data(), out, err);
  ::close(out);
  ::close(err);
  if (child < 0) return result;
  int status = 0;
  // The first stop must be the child's own SIGSTOP; the options are set there, before exec, so
  // nothing the program does afterwards escapes tracing.
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
      ::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(kTraceOptions)) != 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return result;
  }
  ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
  {
    Watchdog watchdog(child, limit_seconds);
    status = follow(child, on_stop);
    result.timed_out = watchdog.fired();
  }
  // A timeout and a death by signal both give -1, as do the early failures above.
  result.status = !result.timed_out && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_file(outputs.file("out"));
  result.err = read_file(outputs.file("err"));
  return result;
}

}  // namespace cmd_standin::testing
