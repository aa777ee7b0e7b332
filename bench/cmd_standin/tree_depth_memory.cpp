// Peak memory of the stand-in's tree /f over chains of nested folders, one
// folder per level, as a whole process with its output to /dev/null. The
// report itself grows with the square of the depth (each line is drawn out
// to its level); the memory of the walk should grow only with the depth.
// Each level holds one file too, so /f draws two lines per level.
// Usage: cmd_standin_tree_depth_bench [depth ...]   (default 1000 10000 25000)
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "run_process.h"

namespace {

// A chain `depth` folders deep, made level by level relative to the last
// one, since its full path is far longer than PATH_MAX.
std::string make_chain(int depth) {
  char pattern[] = "/tmp/cmd_standin_depth_XXXXXX";
  std::string root = mkdtemp(pattern);
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < depth && fd >= 0; ++level) {
    int file = openat(fd, "file.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) close(file);
    mkdirat(fd, "d", 0755);
    int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  if (fd >= 0) close(fd);
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> depths;
  for (int i = 1; i < argc; ++i) depths.push_back(std::atoi(argv[i]));
  if (depths.empty()) depths = {1000, 10000, 25000};
  rlimit files {};
  getrlimit(RLIMIT_NOFILE, &files);
  std::printf("tree /f over a chain of nested folders (open files allowed: %llu; the walk holds one per level)\n\n",
              static_cast<unsigned long long>(files.rlim_max));
  std::printf("%10s %16s %12s %10s\n", "depth", "peak RSS (KB)", "wall ms", "exit");
  for (int depth : depths) {
    std::string root = make_chain(depth);
    ProcessRun result = run_process({CMD_STANDIN_BINARY, "/c  tree /f"}, root);
    std::printf("%10d %16ld %12.1f %10d\n", depth, result.peak_kb, result.wall_ms,
                WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1);
    run_process({"rm", "-rf", root}, "/tmp");
  }
  return 0;
}
