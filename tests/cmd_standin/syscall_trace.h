// The built cmd run under ptrace, held at every system call it makes, so a
// test can change the folder at the very moment between two of its calls:
// the race that someone swapping entries in a shared folder might win by
// chance is then won every time, and what cmd did next is seen call by call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "test_support.h"

namespace cmd_standin::testing {

struct SyscallStop {
  pid_t thread = 0;
  bool entry = false;        // false: the call is returning
  std::uint64_t number = 0;  // SYS_...
  std::array<std::uint64_t, 6> args{};  // on entry
  std::int64_t result = 0;              // on return (-errno on failure)
};

// The NUL-terminated string at `address` in the stopped thread's memory.
std::string read_traced_string(pid_t thread, std::uint64_t address);

// Runs the built cmd with `parameters` in `folder`, calling `on_stop` at
// the entry and the return of each of its system calls while it waits
// there. Killed after `limit_seconds` and marked timed out. Status -1 also
// when tracing is not possible here.
RunResult run_cmd_traced(const std::string& folder, const std::string& parameters,
                         const std::function<void(const SyscallStop&)>& on_stop, int limit_seconds = 30);

}  // namespace cmd_standin::testing
