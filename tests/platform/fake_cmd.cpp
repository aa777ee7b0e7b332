// A stand-in command interpreter for the launcher tests. It notes each call
// (its parameters and its current folder) in calls.log beside itself, writes
// to both standard streams, which must reach no screen, and notes the call
// only after a short pause, so that a launcher that does not wait for it is
// caught.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

int main(int argc, char** argv) {
  std::cout << "fake cmd standard output" << std::endl;
  std::cerr << "fake cmd standard error" << std::endl;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  const std::filesystem::path own_folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::ofstream log(own_folder / "calls.log", std::ios::app);
  log << "call\n";
  for (int i = 1; i < argc; ++i) log << "arg " << argv[i] << '\n';
  log << "cwd " << std::filesystem::current_path().string() << '\n';
  return 3;
}
