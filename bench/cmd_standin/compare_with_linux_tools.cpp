// Runs each stand-in tool and the Linux tool a user would otherwise run,
// alternately, as whole processes with their output to /dev/null, and
// prints the median wall time of each and their ratio (goal: at most 1.0).
//   tree /f   over a generated tree of 100,000 files  vs  tree
//   tasklist /v                                       vs  ps aux
//   netstat -a                                        vs  ss -a
// Usage: cmd_standin_bench [runs] [files]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "run_process.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// 100 folders of 10 subfolders of `files / 1000` files each... spread so
// that no folder is huge: files / 100 per top folder, in 10 subfolders.
std::string make_tree(std::size_t files) {
  char pattern[] = "/tmp/cmd_standin_bench_XXXXXX";
  std::string root = mkdtemp(pattern);
  std::size_t made = 0;
  for (int top = 0; made < files; ++top) {
    std::string a = root + "/folder_" + std::to_string(top);
    mkdir(a.c_str(), 0755);
    for (int sub = 0; sub < 10 && made < files; ++sub) {
      std::string b = a + "/sub_" + std::to_string(sub);
      mkdir(b.c_str(), 0755);
      for (int f = 0; f < 100 && made < files; ++f, ++made) {
        std::string name = b + "/file_" + std::to_string(f) + ".txt";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) close(fd);
      }
    }
  }
  return root;
}

struct Pair {
  const char* what;
  std::vector<std::string> ours;
  std::vector<std::string> theirs;
  const char* theirs_name;
  std::string folder;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  std::size_t files = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
  std::string cmd = CMD_STANDIN_BINARY;
  std::printf("Generating a tree of %zu files ...\n", files);
  std::string tree_root = make_tree(files);

  std::vector<Pair> pairs = {
      {"tree /f (100,000 files)", {cmd, "/c  tree /f"}, {"tree"}, "tree", tree_root},
      {"tasklist /v", {cmd, "/c  tasklist /v"}, {"ps", "aux"}, "ps aux", "/tmp"},
      {"netstat -a", {cmd, "/c  netstat -a"}, {"ss", "-a"}, "ss -a", "/tmp"},
  };
  std::printf("\n%-26s %12s %12s %-8s %8s\n", "stand-in", "ours ms", "theirs ms", "theirs", "ratio");
  bool all_within = true;
  for (const Pair& pair : pairs) {
    std::vector<double> ours, theirs;
    run_process(pair.ours, pair.folder);  // warm the caches for both
    run_process(pair.theirs, pair.folder);
    for (int i = 0; i < runs; ++i) {
      ours.push_back(run_process(pair.ours, pair.folder).wall_ms);
      theirs.push_back(run_process(pair.theirs, pair.folder).wall_ms);
    }
    double a = median(ours), b = median(theirs);
    double ratio = a / b;
    if (ratio > 1.0) all_within = false;
    std::printf("%-26s %12.2f %12.2f %-8s %8.2f\n", pair.what, a, b, pair.theirs_name, ratio);
  }
  std::printf("\n(median of %d runs each, alternating; ratio = ours / theirs, goal <= 1.0: %s)\n", runs,
              all_within ? "met" : "NOT met");
  std::vector<std::string> remove = {"rm", "-rf", tree_root};
  run_process(remove, "/tmp");
  return 0;
}
