// Every scan's texts, command lines, rows, columns and line numbers. Each
// group line and its DONE line share a row; every DONE line ends in column
// 79, beside the box's right edge.
#include "scan_tables.h"

#include <array>

namespace scan_console {

namespace {

using K = StepKind;

constexpr ScanStep status(unsigned line, int row, int column, std::string_view text) {
  return ScanStep{line, K::StatusLine, row, column, text};
}
// Row and column stay zero, since a command step reads only its text and line.
constexpr ScanStep run(unsigned line, std::string_view command_line) {
  return ScanStep{line, K::Command, 0, 0, command_line};
}
// The pause sits at column 41, the first column of the status panel: edge at 1, left panel at 2 to
// 39, divider at 40.
constexpr ScanStep pause(unsigned line, int row) {
  return ScanStep{line, K::EndPause, row, 41, {}};
}

// Every scan opens its status panel with this text at row 4, column 41.
constexpr std::string_view started = "Scan started... please wait.";
constexpr std::string_view finished_for_result = "Scan is finisched. For result";
constexpr std::string_view to_root = "cmd /c  cd\\";
// Runs after the copy has joined the logs, so only the joined report stays in the folder.
constexpr std::string_view delete_logs = "cmd /c  del /q *.$tmp";

constexpr std::string_view system_group = "System...";
constexpr std::string_view system_done = ".........................DONE!";
constexpr std::string_view task_done = ".....................DONE!";
constexpr std::string_view network_group = "Network...";
// Each DONE text's length is matched to its column; e.g. "Network..." fills columns 41 to 50, so
// network_done starts at 51 on the same row.
constexpr std::string_view network_done = "........................DONE!";
constexpr std::string_view directory_group = "Directory...";
constexpr std::string_view disk_group = "Hard Disk...";
constexpr std::string_view tree_or_disk_done = "......................DONE!";

// Every tool writes into a numbered log; then one join makes a single report, the logs are
// deleted, notepad.exe opens the report, and the pause follows at row 13. The two-digit log
// numbers keep name order equal to tool order when copy joins them, e.g. log_02 before log_10.
constexpr std::array full_steps{
    status(35, 4, 41, started),
    run(36, to_root),
    status(37, 5, 41, system_group),
    run(38, "cmd /c  systeminfo > log_01.$tmp"),
    run(39, "cmd /c  vol > log_02.$tmp"),
    run(40, "cmd /c  compact > log_03.$tmp"),
    run(41, "cmd /c  driverquery /v > log_04.$tmp"),
    run(42, "cmd /c  gpresult /z > log_05.$tmp"),
    status(43, 5, 50, system_done),
    status(44, 6, 41, "Task Manager..."),
    run(45, "cmd /c  tasklist /v > log_09.$tmp"),
    run(46, "cmd /c  tasklist /m > log_10.$tmp"),
    status(47, 6, 54, task_done),
    status(48, 7, 41, network_group),
    run(49, "cmd /c  netstat -a > log_11.$tmp"),
    run(50, "cmd /c  netstat -b > log_12.$tmp"),
    run(51, "cmd /c  netstat -e > log_13.$tmp"),
    run(52, "cmd /c  netstat -o > log_14.$tmp"),
    run(53, "cmd /c  netstat -r > log_15.$tmp"),
    run(54, "cmd /c  netstat -s > log_16.$tmp"),
    run(55, "cmd /c  ipconfig /all > log_17.$tmp"),
    status(56, 7, 51, network_done),
    status(57, 8, 41, directory_group),
    run(58, to_root),
    run(59, "cmd /c  tree /f > log_18.$tmp"),
    status(60, 8, 53, tree_or_disk_done),
    status(61, 9, 41, disk_group),
    run(62, "cmd /c  chkdsk > log_19.$tmp"),
    status(63, 9, 53, tree_or_disk_done),
    status(64, 10, 41, "Creating [VESTRAMOK.TXT]"),
    run(65, "cmd /c  copy *.$tmp vestramok.txt"),
    status(66, 10, 65, "..........DONE!"),
    status(67, 11, 41, "Deleting temporary files [.$TMP]"),
    run(68, delete_logs),
    status(69, 11, 73, "..DONE!"),
    status(70, 12, 41, "Scan is finisched."),
    run(71, "cmd /c  notepad.exe vestramok.txt"),
    pause(72, 13),
};

// The log-joining scans: tools into log files, join, delete, then report.
constexpr std::array system_steps{
    status(75, 4, 41, started),
    status(76, 5, 41, system_group),
    run(77, "cmd /c  systeminfo > log_01.$tmp"),
    run(78, "cmd /c  vol > log_02.$tmp"),
    run(79, "cmd /c  compact > log_03.$tmp"),
    run(80, "cmd /c  driverquery /v > log_04.$tmp"),
    run(81, "cmd /c  gpresult /z > log_05.$tmp"),
    run(82, "cmd /c  copy *.$tmp vsmk-sysinfo.txt"),
    run(83, delete_logs),
    status(84, 5, 50, system_done),
    status(85, 6, 41, finished_for_result),
    status(86, 7, 41, "open VSMK-SYSINFO.TXT"),
    run(87, "cmd /c  notepad.exe vsmk-sysinfo.txt"),
    pause(88, 8),
};

// Same shape as the system scan: logs, a join into vsmk-taskman.txt, delete, DONE, the two result
// lines, open, and a pause at row 8.
constexpr std::array task_steps{
    status(91, 4, 41, started),
    status(92, 5, 41, "Task manager..."),
    run(93, "cmd /c  tasklist /v > log_09.$tmp"),
    run(94, "cmd /c  tasklist /m > log_10.$tmp"),
    run(95, "cmd /c  copy *.$tmp vsmk-taskman.txt"),
    run(96, delete_logs),
    status(97, 5, 54, task_done),
    status(98, 6, 41, finished_for_result),
    status(99, 7, 41, "open VSMK-TASKMAN.TXT"),
    run(100, "cmd /c  notepad.exe vsmk-taskman.txt"),
    pause(101, 8),
};

// Seven tools write into logs 11 to 17 before the join.
constexpr std::array network_steps{
    status(104, 4, 41, started),
    status(105, 5, 41, network_group),
    run(106, "cmd /c  netstat -a > log_11.$tmp"),
    run(107, "cmd /c  netstat -b > log_12.$tmp"),
    run(108, "cmd /c  netstat -e > log_13.$tmp"),
    run(109, "cmd /c  netstat -o > log_14.$tmp"),
    run(110, "cmd /c  netstat -r > log_15.$tmp"),
    run(111, "cmd /c  netstat -s > log_16.$tmp"),
    run(112, "cmd /c  ipconfig /all > log_17.$tmp"),
    run(113, "cmd /c  copy *.$tmp vsmk-network.txt"),
    run(114, delete_logs),
    status(115, 5, 51, network_done),
    status(116, 6, 41, finished_for_result),
    status(117, 7, 41, "open VSMK-NETWORK.TXT"),
    run(118, "cmd /c  notepad.exe vsmk-network.txt"),
    pause(119, 8),
};

// The direct scans: one tool straight into the result file.
constexpr std::array directory_steps{
    status(123, 4, 41, started),
    status(124, 5, 41, directory_group),
    run(125, to_root),
    run(126, "cmd /c  tree /f > vsmk-dir.txt"),
    status(127, 5, 53, tree_or_disk_done),
    status(128, 6, 41, finished_for_result),
    status(129, 7, 41, "open VSMK-DIR.TXT"),
    run(130, "cmd /c  notepad.exe vsmk-dir.txt"),
    pause(131, 8),
};

// chkdsk writes straight into the report, so no join or delete is needed.
constexpr std::array disk_steps{
    status(135, 4, 41, started),
    status(136, 5, 41, disk_group),
    run(137, "cmd /c  chkdsk > vsmk-disk.txt"),
    status(138, 5, 53, tree_or_disk_done),
    status(139, 6, 41, finished_for_result),
    status(140, 7, 41, "open VSMK-DISK.TXT"),
    run(141, "cmd /c  notepad.exe vsmk-disk.txt"),
    pause(142, 8),
};

}  // namespace

// These spans view arrays of static storage, so they stay valid for the whole run; run_scan reads
// front() of each, which every table here provides by being non-empty.
const std::span<const ScanStep> full_scan{full_steps};
const std::span<const ScanStep> system_scan{system_steps};
const std::span<const ScanStep> task_scan{task_steps};
const std::span<const ScanStep> network_scan{network_steps};
const std::span<const ScanStep> directory_scan{directory_steps};
const std::span<const ScanStep> disk_scan{disk_steps};

}  // namespace scan_console
