// Starting a program as a whole process for the stand-in's benchmarks, with
// its output to /dev/null, and what it took: wall time and peak memory.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

struct ProcessRun {
  double wall_ms = 0;
  long peak_kb = 0;  // maximum resident set size
  int status = -1;   // as waitpid gives it
};

// Starts `argv` (searched in PATH) in `folder` and waits for it; a program
// that cannot be started ends the benchmark.
inline ProcessRun run_process(const std::vector<std::string>& argv, const std::string& folder) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ProcessRun result;
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    std::exit(1);
  }
  rusage usage {};
  wait4(child, &result.status, 0, &usage);
  result.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  result.peak_kb = usage.ru_maxrss;
  posix_spawn_file_actions_destroy(&actions);
  return result;
}
