// A program that must never be started in place of the interpreter. When it
// runs anyway it leaves "planted.txt" in its current folder, holding its
// command line and whether it was given a console window of its own.
#include <windows.h>

#include <cstdio>

int main() {
  std::FILE* trace = std::fopen("planted.txt", "wb");
  if (trace == nullptr) return 1;
  std::fprintf(trace, "%s\n%p\n", GetCommandLineA(), static_cast<void*>(GetConsoleWindow()));
  std::fclose(trace);
  return 0;
}
