// Stands in front of the interpreter for one test: the second task-list
// command is held for two seconds, long enough to close the window while it
// runs, and says when it starts. Every line is then handed on unchanged to
// the real interpreter, which lies beside this file as "cmd-real".
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]).find("tasklist /m") != std::string::npos) {
    std::ofstream("slow_command_started") << "started\n";
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  std::string real(self, std::size_t(n));
  real = real.substr(0, real.rfind('/')) + "/cmd-real";
  execv(real.c_str(), argv);
  return 1;
}
