// The readers on their own: a process that is gone, socket and route
// parsing, mount table escapes, bounded statvfs and safe printing; and
// tasklist's label for a real zombie.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bounded_call.h"
#include "mount_table.h"
#include "process_table.h"
#include "report_writer.h"
#include "route_table.h"
#include "socket_table.h"
#include "test_support.h"
#include "text_file.h"

namespace cmd_standin {
namespace {

using testing::run_in;
using testing::ScratchFolder;

// read_process is given a descriptor of the fixture's proc folder and reports false for a PID with
// no entry there; 99999 plays that role, and 1 is the fixture's init.
TEST(ProcessTable, AProcessThatIsGoneIsLeftOut) {
  int proc_fd = ::open(testing::fixture_roots("vm").proc.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(proc_fd, 0);
  ProcessInfo info;
  EXPECT_FALSE(read_process(proc_fd, 99999, info, {}));
  EXPECT_TRUE(read_process(proc_fd, 1, info, {}));
  EXPECT_EQ(info.comm, "init");
  ::close(proc_fd);
}

TEST(ProcessTable, NameWithBlanksAndParenthesesIsKeptWhole) {
  ProcessInfo info;
  // The name runs from the first "(" to the last ")", so blanks and parentheses inside it survive.
  // The fields after it are counted from that last ")", and cpu_ticks sums the two time fields,
  // here 5 and 6, giving 11.
  ASSERT_TRUE(parse_stat("77 (odd) name) (x) R 1 77 77 0 -1 0 0 0 0 0 5 6 0 0 20 0", info));
  EXPECT_EQ(info.comm, "odd) name) (x");
  EXPECT_EQ(info.state, 'R');
  EXPECT_EQ(info.cpu_ticks, 11u);
  // A line cut inside the name has no closing ")" and must be refused rather than half-filled.
  EXPECT_FALSE(parse_stat("77 (cut", info));
}

TEST(ProcessTable, ZombiesAndKernelThreadsAreToldApart) {
  struct Case {
    const char* stat;
    bool exited;
    bool kernel_thread;
  };
  // States Z and X both mark an exited process; the kernel-thread mark is expected for kthreadd
  // and a kworker but not for init, decided from the stat line alone.
  const Case cases[] = {
      {"9 (worker) Z 8 8 8 0 -1 4227148 0 0 0 0 3 3 0 0 20 0", true, false},
      {"9 (worker) X 8 8 8 0 -1 4227148 0 0 0 0 3 3 0 0 20 0", true, false},
      {"2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0", false, true},
      {"30 (kworker/0:1) I 2 0 0 0 -1 69238880 0 0 0 0 0 0 0 0 20 0", false, true},
      {"1 (init) S 0 1 1 0 -1 4194560 0 0 0 0 5 6 0 0 20 0", false, false},
  };
  for (const Case& c : cases) {
    ProcessInfo info;
    ASSERT_TRUE(parse_stat(c.stat, info)) << c.stat;
    EXPECT_EQ(info.exited, c.exited) << c.stat;
    EXPECT_EQ(info.kernel_thread, c.kernel_thread) << c.stat;
  }
}

TEST(ProcessTable, ARealZombieIsLabelledAsExited) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child ends at once, and the parent does not reap it yet, so its /proc entry stays with
  // state Z.
  if (child == 0) ::_exit(0);
  // Not reaped until the report is made: the child stays a zombie.
  std::string stat_path = "/proc/" + std::to_string(child) + "/stat";
  // Polls up to 500 times at 10 ms, about five seconds, until the stat line shows state Z, so that
  // tasklist meets a zombie rather than a running child.
  for (int tries = 0; tries < 500 && testing::read_file(stat_path).find(") Z ") == std::string::npos; ++tries)
    ::usleep(10000);
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c  tasklist /v");
  ::waitpid(child, nullptr, 0);
  std::string row;
  for (std::string_view line : split_lines(result.out))
    if (line.size() > 34 && trim(line.substr(26, 8)) == std::to_string(child)) row = std::string(line);
  ASSERT_FALSE(row.empty()) << result.out;
  EXPECT_NE(row.find(" Zombie "), std::string::npos) << row;
  // An exited process has no command line to read, so the row says so in its place.
  EXPECT_NE(row.find("N/A (the process has exited: no command line)"), std::string::npos) << row;
}

TEST(ProcessTable, TerminalNames) {
  // Device number 0 means no terminal and gives an empty name.
  EXPECT_EQ(tty_name(0), "");
  // Major 136 gives pseudo-terminals; major 4 gives consoles below minor 64 and serial lines from
  // 64 on, so minor 64 is ttyS0.
  EXPECT_EQ(tty_name((136u << 8) | 3), "pts/3");
  EXPECT_EQ(tty_name((4u << 8) | 1), "tty1");
  EXPECT_EQ(tty_name((4u << 8) | 64), "ttyS0");
}

TEST(SocketTable, ReadsAddressesInTheKernelsWordOrder) {
  std::vector<SocketEntry> entries;
  parse_socket_file(
      "header\n   0: 0100007F:0050 0200A8C0:D431 01 0:0 0:0 0 1000 0 4242 1\n", Protocol::Tcp, false, entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(endpoint_text(entries[0].local_address, entries[0].local_port, false), "127.0.0.1:80");
  EXPECT_EQ(endpoint_text(entries[0].remote_address, entries[0].remote_port, false), "192.168.0.2:54321");
  EXPECT_EQ(tcp_state_word(entries[0].state), "ESTABLISHED");
  EXPECT_EQ(entries[0].inode, 4242u);
  entries.clear();
  // An IPv6 address is four such words, each in the same byte order; this one is the loopback
  // address, printed in brackets before its port.
  parse_socket_file("header\n 0: 00000000000000000000000001000000:0016 00000000000000000000000000000000:0000 0A 0:0 0:0 0 0 0 7 1\n",
                    Protocol::Tcp, true, entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(endpoint_text(entries[0].local_address, entries[0].local_port, true), "[::1]:22");
}

TEST(SocketTable, CutLinesAreSkipped) {
  std::vector<SocketEntry> entries;
  // A line with a cut port and a line with no fields both yield no entry, and no error.
  parse_socket_file("header\n   0: 0100007F:00\n   1: nonsense\n", Protocol::Udp, false, entries);
  EXPECT_TRUE(entries.empty());
}

TEST(MountTable, UnescapesBlanksAndFindsTheLongestMountPoint) {
  // Octal escapes such as \040 for a blank are undone; the fields after the lone "-" give type and
  // source, however many optional fields, like shared:1, come before it.
  MountTable table = parse_mount_table(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n2 1 8:1 /data /mnt/my\\040data rw - ext4 /dev/sda1 rw\n"
      "3 1 0:50 / /net rw shared:1 - nfs4 srv:/x rw\n");
  ASSERT_EQ(table.entries.size(), 3u);
  EXPECT_EQ(table.entries[1].mount_point, "/mnt/my data");
  EXPECT_EQ(table.entries[2].fs_type, "nfs4");
  EXPECT_TRUE(is_network_fs("nfs4"));
  // find picks the longest mount point that holds the path, so a path under /mnt/my data gets that
  // mount, and /home falls back to /.
  EXPECT_EQ(table.find(8, 1, "/mnt/my data/x")->mount_point, "/mnt/my data");
  EXPECT_EQ(table.find(8, 1, "/home")->mount_point, "/");
}

TEST(MountTable, NamesTheFoldersThatHoldMountPoints) {
  std::unordered_set<std::string> points = {"/", "/w/a/b/net", "/w/a/usb", "/wide", "/elsewhere/x"};
  // Yields the given folder and every folder between it and a mount point strictly below it. /wide
  // shares the prefix /w but is not below it, and / does not count as below itself.
  EXPECT_EQ(folders_holding_mount_points(points, "/w"),
            (std::unordered_set<std::string>{"/w", "/w/a", "/w/a/b"}));
  EXPECT_EQ(folders_holding_mount_points(points, "/"),
            (std::unordered_set<std::string>{"/", "/w", "/w/a", "/w/a/b", "/elsewhere"}));
  // /w/a/usb has no mount point strictly below it, so no folder is named.
  EXPECT_TRUE(folders_holding_mount_points(points, "/w/a/usb").empty());
  EXPECT_TRUE(is_below("/w/a", "/w"));
  EXPECT_FALSE(is_below("/wide", "/w"));
  EXPECT_FALSE(is_below("/w", "/w"));
  EXPECT_TRUE(is_below("/w", "/"));
}

TEST(RouteTable, ReadsBothFamilies) {
  // Gateway 0102000A is a word in the kernel's byte order, read as 10.0.2.1.
  auto v4 = parse_route4("Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT\n"
                         "eth0 00000000 0102000A 0003 0 0 100 00000000 0 0 0\n");
  ASSERT_EQ(v4.size(), 1u);
  EXPECT_EQ(v4[0].gateway, "10.0.2.1");
  EXPECT_EQ(v4[0].metric, 100);
  // The IPv6 table has no header line; prefix length 40 is hexadecimal for 64, and metric 00000100
  // is 256.
  auto v6 = parse_route6("fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
                         "00000000000000000000000000000000 00000100 00000001 00000000 00000001 eth0\n");
  ASSERT_EQ(v6.size(), 1u);
  EXPECT_EQ(v6[0].destination, "fe80::/64");
  EXPECT_EQ(v6[0].metric, 256u);
}

TEST(BoundedStatvfs, AnswersForALocalFolder) {
  BoundedStatvfs result = bounded_statvfs("/", std::chrono::seconds(5));
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(result.timed_out);
  EXPECT_GT(result.info.f_blocks, 0u);
  // A missing folder fails with the call's errno instead of being reported as a timeout.
  BoundedStatvfs missing = bounded_statvfs("/no/such/folder", std::chrono::seconds(5));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, ENOENT);
}

struct PrintCase {
  std::string bytes;
  std::string shown;
};

class Printable : public ::testing::TestWithParam<PrintCase> {};

TEST_P(Printable, KeepsUtf8AndEscapesTheRest) { EXPECT_EQ(printable(GetParam().bytes), GetParam().shown); }

// Valid UTF-8, including four-byte forms, passes unchanged. Control bytes such as tab and DEL, a
// lone lead byte, a three-byte form UTF-8 forbids, and bytes that never start a character are each
// written as \x and two upper-case hex digits.
INSTANTIATE_TEST_SUITE_P(Bytes, Printable,
                         ::testing::Values(PrintCase{"plain.txt", "plain.txt"}, PrintCase{"tab\there", "tab\\x09here"},
                                           PrintCase{"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
                                           PrintCase{"\xFF\xFE", "\\xFF\\xFE"}, PrintCase{"\xC3", "\\xC3"},
                                           PrintCase{"\xED\xA0\x80", "\\xED\\xA0\\x80"},
                                           PrintCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                                           PrintCase{"del\x7F", "del\\x7F"}));

TEST(ReportWriter, ThousandsAndDottedLeaders) {
  EXPECT_EQ(with_thousands(0), "0");
  EXPECT_EQ(with_thousands(999), "999");
  // Commas split the digits into groups of three, counted from the right.
  EXPECT_EQ(with_thousands(1234567), "1,234,567");
  StringOutput out;
  ReportWriter report(out);
  report.dotted("Host Name", "h");
  report.dotted("IPv4 Address", "a");
  // Both labels end at the same column before ": ", and the leader's dots stay on fixed columns,
  // so a longer label like IPv4 Address meets a dot with no blank before it.
  EXPECT_EQ(out.text(),
            "   Host Name . . . . . . . . . . . . : h\n"
            "   IPv4 Address. . . . . . . . . . . : a\n");
}

}  // namespace
}  // namespace cmd_standin
