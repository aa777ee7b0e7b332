// Each tool against the small fixture machine in fixtures/vm (known /proc,
// /sys and /etc files) and against a machine where none of them exist,
// where every field must say why it is empty.
#include <gtest/gtest.h>

#include "test_support.h"

namespace cmd_standin {
namespace {

using testing::run_in;
using testing::ScratchFolder;

// True when part appears anywhere in text. An empty part always matches.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// On a miss, prints the missing part and the whole output, so a failure shows what the tool
// printed instead. It is not fatal, so every missing part of one case is reported in the same run.
#define EXPECT_HAS(text, part) EXPECT_TRUE(has(text, part)) << "missing: " << (part) << "\nin:\n" << (text)

// One command line together with the pieces its output must contain. Each piece is checked on its
// own, and their order in the output is not checked.
struct ToolCase {
  const char* parameters;
  // A piece that ends in a newline pins the end of its line, including the column padding. A piece
  // without one only has to appear somewhere in the output.
  std::vector<std::string> expected;
};

// Parameterised by ToolCase, so each value instantiated below becomes one test.
class FixtureMachine : public ::testing::TestWithParam<ToolCase> {};

TEST_P(FixtureMachine, ReportHoldsTheFixtureValues) {
  ScratchFolder folder;
  // Runs in-process with the roots and interfaces of fixtures/vm. The empty scratch folder only
  // serves as the working folder.
  auto result = run_in(folder.path(), GetParam().parameters, "vm");
  // On a nonzero status, the error text is printed to show why.
  EXPECT_EQ(result.status, 0) << result.err;
  for (const std::string& part : GetParam().expected) EXPECT_HAS(result.out, part);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, FixtureMachine,
    ::testing::Values(
        ToolCase{"/c  systeminfo",
                 {"Host Name:                 fixturehost\n", "OS Name:                   Fixture Linux 1 (test)\n",
                  "OS Version:                1 (test), Linux kernel 6.1.0-test\n",
                  "System Manufacturer:       Fixture Computers Ltd\n", "System Model:              Model T\n",
                  "System Type:               x86_64-based PC\n",
                  "Processor(s):              1 Processor(s) Installed.\n",
                  "                           [01]: Test CPU 3000 GenuineIntel ~2999 Mhz\n",
                  "(2 logical processors)", "BIOS Version:              FixBIOS 1.2.3, 01/02/2023\n",
                  "Boot Device:               UUID=1234abcd-0000\n", "System Locale:             en_GB.UTF-8\n",
                  "Europe/Amsterdam", "Total Physical Memory:     8,000 MB\n",
                  "Available Physical Memory: 4,000 MB\n", "Virtual Memory: Max Size:  10,000 MB\n",
                  "Virtual Memory: Available: 5,000 MB\n", "Virtual Memory: In Use:    5,000 MB\n",
                  "Page File Location(s):     /swapfile\n", "System Up Time:            1 Days, 2 Hours, 3 Minutes, 4 Seconds\n",
                  "Network Card(s):           1 NIC(s) Installed.\n", "Connection Name: eth0",
                  "[01]: 10.0.2.15", "Virtualization Enabled In Firmware: Yes"}},
        ToolCase{"/c  tasklist /v",
                 {"Image Name                     PID Session Name        Session#    Mem Usage Status          User Name                CPU Time Command Line",
                  "init                             1 Services                   1     12,345 K Sleeping        root                      0:00:04 /sbin/init splash\n",
                  "a very long name              4242 pts/1                   4242  1,234,567 K Running         alice                     1:00:00 /usr/bin/a very long name --flag\n",
                  "kthreadd                         2 Services                   0          0 K Sleeping        root                      0:00:00 N/A (kernel thread: no command line)\n",
                  "worker                        4300 pts/1                   4242          0 K Zombie          alice                     0:00:06 N/A (the process has exited: no command line)\n",
                  "blanked                       4301 Services                4301        100 K Sleeping        root                      0:00:00 N/A (no command line)\n"}},
        ToolCase{"/c  tasklist /m",
                 {"Image Name                     PID Modules", "init                             1 libc.so.6, libsystemd.so.0.35.0\n",
                  "kthreadd                         2 N/A\n", "a very long name              4242 n/a (the process has ended)\n"}},
        ToolCase{"/c  netstat -a",
                 {"Active Connections", "  Proto  Local Address          Foreign Address        State\n",
                  "  TCP    0.0.0.0:22             0.0.0.0:0              LISTENING\n",
                  "  TCP    127.0.0.1:8080         127.0.0.1:50000        ESTABLISHED\n",
                  "  TCP    127.0.0.1:50000        127.0.0.1:8080         TIME_WAIT\n",
                  "  TCP    [::]:22                [::]:0                 LISTENING\n",
                  "  UDP    127.0.0.53:53          *:*\n"}},
        ToolCase{"/c  netstat -o",
                 {"State           PID\n", "  TCP    127.0.0.1:8080         127.0.0.1:50000        ESTABLISHED     4242\n",
                  "  TCP    127.0.0.1:50000        127.0.0.1:8080         TIME_WAIT       0\n"}},
        ToolCase{"/c  netstat -b",
                 {"127.0.0.1:8080         127.0.0.1:50000        ESTABLISHED\n [a very long nam]\n", " [System]"}},
        ToolCase{"/c  netstat -e",
                 {"Interface Statistics", "Bytes                           501000         201000\n",
                  "Unicast packets                    360           310*\n",
                  "Non-unicast packets                 50           n/a*\n", "Discards                             2              4\n",
                  "Errors                               1              3\n", "Unknown protocols                n/a**\n"}},
        ToolCase{"/c  netstat -r",
                 {"Interface List\n", "  1............................lo (Loopback adapter)\n",
                  "  2...52 54 00 12 34 56 .......eth0 (Ethernet adapter)\n", "IPv4 Route Table",
                  "          0.0.0.0          0.0.0.0         10.0.2.1       10.0.2.15    100\n",
                  "         10.0.2.0    255.255.255.0          On-link       10.0.2.15    100\n", "IPv6 Route Table",
                  "  1      0 ::1/128                   On-link\n", "  2    256 fe80::/64                 On-link\n",
                  "  2   1024 ::/0                      fe80::1\n"}},
        ToolCase{"/c  netstat -s",
                 {"IPv4 Statistics", "  Packets Received                   = 12345\n",
                  "  Unknown Protocols Received         = 3\n", "  Routing Discards                   = 4\n",
                  "IPv6 Statistics", "  Packets Received                   = 321\n",
                  "  Received Header Errors             = n/a (not counted by this kernel)\n", "ICMPv4 Statistics",
                  "  Messages                  7           5\n", "TCP Statistics for IPv4",
                  "  Active Opens                        = 77\n", "  Segments Retransmitted              = 12\n",
                  "UDP Statistics for IPv4", "  Datagrams Received    = 555\n", "  Datagrams Received    = 21\n"}},
        ToolCase{"/c  ipconfig /all",
                 {"   Host Name . . . . . . . . . . . . : fixturehost\n",
                  "   DNS Suffix Search List. . . . . . : example.org\n", "                                       lab.example.org\n",
                  "Loopback adapter lo:\n", "   IPv4 Address. . . . . . . . . . . : 127.0.0.1(Preferred)\n",
                  "   Subnet Mask . . . . . . . . . . . : 255.0.0.0\n", "Ethernet adapter eth0:\n",
                  "   Physical Address. . . . . . . . . : 52-54-00-12-34-56\n", "   MTU . . . . . . . . . . . . . . . : 1500\n",
                  "   Link-local IPv6 Address . . . . . : fe80::5054:ff:fe12:3456%2/64(Preferred)\n",
                  "   IPv4 Address. . . . . . . . . . . : 10.0.2.15(Preferred)\n",
                  "   Default Gateway . . . . . . . . . : 10.0.2.1\n", "                                       fe80::1%2\n",
                  "   DNS Servers . . . . . . . . . . . : 10.0.2.3\n", "                                       fd00::3\n"}},
        ToolCase{"/c  driverquery /v",
                 {"Module Name              Description", "virtio_net               Virtio network driver",
                  "Kernel        Loaded     Running    OK         TRUE        FALSE              65536     0 -",
                  "net_failover             n/a (compressed module file, not unpacked)",
                  "1 virtio_net", "8250                     Generic 8250/16x50 serial driver             Built-in      Boot",
                  "printk                   n/a (the module gives no description)",
                  "kernel/drivers/net/virtio_net.ko"}},
        ToolCase{"/c  gpresult /z",
                 {"RSOP data for fixturehost\\alice on fixturehost : Logging Mode\n",
                  "Local Profile:               /home/alice\n", "        alice (primary, gid 1000)\n",
                  "        sudo (gid 27)\n", "        users (gid 100)\n", "        CAP_NET_BIND_SERVICE\n",
                  "        CAP_NET_ADMIN\n", "        Member of sudo: Yes\n", "File creation mask (umask): 0027\n",
                  "Max open files            1024                 4096", "Session 3, logged in as alice\n"}}));

// The roots point at fixtures/nothing-here. Every listed command must still print something, and
// all of them except compact, tree /f and netstat -a must explain at least one field in the "n/a
// (" form instead of leaving it blank.
TEST(BareMachine, EveryToolSaysWhyInsteadOfLeavingBlanks) {
  ScratchFolder folder;
  for (const char* line : {"/c  systeminfo", "/c  tasklist /v", "/c  tasklist /m", "/c  netstat -a", "/c  netstat -e",
                           "/c  netstat -r", "/c  netstat -s", "/c  ipconfig /all", "/c  driverquery /v",
                           "/c  gpresult /z", "/c  vol", "/c  compact", "/c  tree /f"}) {
    // Only the output is checked here; the status is not.
    auto result = run_in(folder.path(), line, "nothing-here");
    EXPECT_FALSE(result.out.empty()) << line;
    if (std::string(line) != "/c  compact" && std::string(line) != "/c  tree /f" &&
        std::string(line) != "/c  netstat -a") {
      EXPECT_HAS(result.out, "n/a (");
    }
  }
}

// The DMI reason goes on after its colon, so only its start is fixed. The memory line is fixed
// through to its newline.
TEST(BareMachine, SystemInfoExplainsMissingDmiAndMemory) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c  systeminfo", "nothing-here");
  EXPECT_HAS(result.out, "System Manufacturer:       n/a (no DMI on this machine:");
  EXPECT_HAS(result.out, "Total Physical Memory:     n/a (not available on this kernel)\n");
}

// Only the end of the message is fixed, so whatever is printed before /modules is not checked.
TEST(BareMachine, DriverQuerySaysTheKernelHasNoModuleList) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c  driverquery /v", "nothing-here");
  EXPECT_HAS(result.out, "/modules is absent: this kernel has no loadable module support");
}

// An unknown switch must give status 1 and the exact two-line message, with the switch quoted as
// typed and the tool name in capitals.
TEST(Tools, RejectUnknownSwitchesAsWindowsDoes) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c  tasklist /x", "vm");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ERROR: Invalid argument/option - '/x'.\nType \"TASKLIST /?\" for usage.\n");
}

// run_in clears the context's viewer, so notepad has nothing to open. It must return status 0 with
// both streams empty, even though the named file does not exist in the scratch folder.
TEST(Tools, NotepadWithoutAViewerDoesNothing) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c  notepad.exe vestramok.txt", "vm");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace cmd_standin
