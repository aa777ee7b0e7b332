// Every command line the scans run, in the scans' order, through the built
// "cmd" on this machine, in a scratch folder: each report must hold its
// headings and real values (this host's name, PID 1, the loopback
// interface), the joins must hold the logs and the deletes must leave none.
#include <arpa/inet.h>
#include <sstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


#include "test_support.h"

namespace cmd_standin {
namespace {

using testing::read_file;
using testing::ScratchFolder;

// Plain substring test behind EXPECT_HAS, which on failure prints the missing text and the first
// 3000 characters of the text searched.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
#define EXPECT_HAS(text, part) EXPECT_TRUE(has(text, part)) << "missing: " << (part) << "\nin:\n" << (text).substr(0, 3000)

// What the scans' commands print is not checked here, only what they write.
int run_cmd(const std::string& folder, const std::string& parameters) {
  return testing::run_cmd_binary(folder, parameters, "/dev/null", 0, 600).status;
}

std::string scratch_base() {
  // A small file system of its own keeps chkdsk's walk short.
  struct stat info {};
  // /dev/shm is chosen only if it exists and can be written; an empty result leaves the default
  // temporary folder in use.
  return ::stat("/dev/shm", &info) == 0 && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "";
}

struct LogCheck {
  const char* line;
  const char* file;
  std::vector<std::string> expected;
};

TEST(ScanLinesOnThisMachine, EveryLineGivesARealReport) {
  std::string base = scratch_base();
  // TMPDIR points at /dev/shm only while the scratch folder is made, so chkdsk later walks that
  // small file system.
  if (!base.empty()) ::setenv("TMPDIR", base.c_str(), 1);
  ScratchFolder folder;
  ::unsetenv("TMPDIR");

  // A listening socket of our own, for netstat to find.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so bind lets the kernel choose a free one, which getsockname reads back.
  sockaddr_in address {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // The port goes into netstat -a's expected line, proving that this test's own listener shows up.
  std::string port = std::to_string(ntohs(address.sin_port));

  // gethostname gets one byte less than the buffer, so the zeroed last byte always ends the name
  // even if it is cut.
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);

  EXPECT_EQ(run_cmd(folder.path(), "/c ver"), 0);
  EXPECT_EQ(run_cmd(folder.path(), "/c  cd\\"), 0);

  // Each line writes a log that must hold headings and this machine's own values. The names sort
  // in the same order as this list, and the join check below relies on that.
  const std::vector<LogCheck> logs = {
      {"/c  systeminfo > log_01.$tmp", "log_01.$tmp",
       {std::string("Host Name:                 ") + host + "\n", "OS Name:", "Total Physical Memory:",
        "Processor(s):", "System Boot Time:"}},
      {"/c  vol > log_02.$tmp", "log_02.$tmp", {" Volume in drive ", " Volume Serial Number is "}},
      {"/c  compact > log_03.$tmp", "log_03.$tmp",
       {" Listing ", "log_01.$tmp\n", "The compression ratio is "}},
      {"/c  driverquery /v > log_04.$tmp", "log_04.$tmp", {"Module Name", "Driver Type"}},
      {"/c  gpresult /z > log_05.$tmp", "log_05.$tmp",
       {std::string("RSOP data for ") + host + "\\", "USER SETTINGS", "security groups"}},
      {"/c  tasklist /v > log_09.$tmp", "log_09.$tmp", {"Image Name", "PID", "User Name", "CPU Time"}},
      {"/c  tasklist /m > log_10.$tmp", "log_10.$tmp", {"Image Name", "Modules"}},
      {"/c  netstat -a > log_11.$tmp", "log_11.$tmp",
       {"Active Connections", "  TCP    127.0.0.1:" + port + " ", "LISTENING"}},
      {"/c  netstat -b > log_12.$tmp", "log_12.$tmp", {"Active Connections", "Proto  Local Address"}},
      {"/c  netstat -e > log_13.$tmp", "log_13.$tmp", {"Interface Statistics", "Bytes  "}},
      {"/c  netstat -o > log_14.$tmp", "log_14.$tmp", {"Active Connections", "PID"}},
      {"/c  netstat -r > log_15.$tmp", "log_15.$tmp", {"Interface List", "lo (Loopback adapter)", "IPv4 Route Table"}},
      {"/c  netstat -s > log_16.$tmp", "log_16.$tmp", {"IPv4 Statistics", "TCP Statistics for IPv4"}},
      {"/c  ipconfig /all > log_17.$tmp", "log_17.$tmp",
       {std::string("Host Name . . . . . . . . . . . . : ") + host + "\n", "Loopback adapter lo:",
        "127.0.0.1(Preferred)"}},
      {"/c  tree /f > log_18.$tmp", "log_18.$tmp", {"Folder PATH listing", "log_01.$tmp\n"}},
      {"/c  chkdsk > log_19.$tmp", "log_19.$tmp",
       {"The type of the file system is ", "file records processed.", "KB total disk space."}},
  };
  // Runs go in list order, so compact and tree already find log_01.$tmp written by systeminfo.
  for (const LogCheck& log : logs) {
    EXPECT_EQ(run_cmd(folder.path(), log.line), 0) << log.line;
    std::string report = read_file(folder.file(log.file));
    for (const std::string& part : log.expected) EXPECT_HAS(report, part);
  }
  // PID 1 stands in the task list with its own line.
  std::string tasks = read_file(folder.file("log_09.$tmp"));
  const auto has_pid_1 = [](const std::string& table) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
      // The image name fills the first 25 columns, the PID follows.
      if (line.size() < 26 || line[0] == ' ') continue;
      std::istringstream rest(line.substr(25));
      std::string pid;
      // The first word after column 25 is the PID; finding PID 1 shows a real process table was
      // read.
      if (rest >> pid && pid == "1") return true;
    }
    return false;
  };
  EXPECT_TRUE(has_pid_1(tasks)) << tasks.substr(0, 2000);

  // The full scan's join, delete and hand-off.
  EXPECT_EQ(run_cmd(folder.path(), "/c  copy *.$tmp vestramok.txt"), 0);
  std::string joined = read_file(folder.file("vestramok.txt"));
  std::string expected_join;
  for (const LogCheck& log : logs) expected_join += read_file(folder.file(log.file));
  EXPECT_EQ(joined, expected_join);
  // After del /q, no name containing .$tmp may remain in the folder.
  EXPECT_EQ(run_cmd(folder.path(), "/c  del /q *.$tmp"), 0);
  for (const std::string& name : testing::list_folder(folder.path()))
    EXPECT_EQ(name.find(".$tmp"), std::string::npos) << name;
  EXPECT_EQ(run_cmd(folder.path(), "/c  notepad.exe vestramok.txt"), 0);

  // The partial scans' joins and direct reports.
  for (const char* join : {"vsmk-sysinfo.txt", "vsmk-taskman.txt", "vsmk-network.txt"}) {
    // Each partial scan starts from one fresh log, since the previous logs were deleted, joins it
    // under its own name and hands it on.
    EXPECT_EQ(run_cmd(folder.path(), "/c  systeminfo > log_01.$tmp"), 0);
    EXPECT_EQ(run_cmd(folder.path(), std::string("/c  copy *.$tmp ") + join), 0);
    EXPECT_EQ(run_cmd(folder.path(), "/c  del /q *.$tmp"), 0);
    EXPECT_HAS(read_file(folder.file(join)), "Host Name:");
    EXPECT_EQ(run_cmd(folder.path(), std::string("/c  notepad.exe ") + join), 0);
  }
  EXPECT_EQ(run_cmd(folder.path(), "/c  tree /f > vsmk-dir.txt"), 0);
  // tree must list vestramok.txt, which the full scan above made.
  EXPECT_HAS(read_file(folder.file("vsmk-dir.txt")), "vestramok.txt\n");
  EXPECT_EQ(run_cmd(folder.path(), "/c  notepad.exe vsmk-dir.txt"), 0);
  EXPECT_EQ(run_cmd(folder.path(), "/c  chkdsk > vsmk-disk.txt"), 0);
  EXPECT_HAS(read_file(folder.file("vsmk-disk.txt")), "allocation units available on disk.");
  EXPECT_EQ(run_cmd(folder.path(), "/c  notepad.exe vsmk-disk.txt"), 0);
  ::close(listener);
}

TEST(ScanLinesOnThisMachine, WordsTypedSeparatelyAreJoined) {
  ScratchFolder folder;
  // Unlike run_cmd, which passes all parameters as one argument, this runs the binary with "/c"
  // and "ver" as two separate arguments.
  std::string program = CMD_STANDIN_BINARY;
  pid_t child = ::fork();
  if (child == 0) {
    // Exit code 127 marks a child that could not start, which then fails the status check.
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    int fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    execl(program.c_str(), program.c_str(), "/c", "ver", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_HAS(read_file(folder.file("out.txt")), "VESTRAMOK command interpreter stand-in");
}

}  // namespace
}  // namespace cmd_standin
