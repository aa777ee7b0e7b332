// tree, vol, compact and chkdsk on scratch folders, with roots made for the
// test where the mount table or the /dev/disk links matter; and copy,
// redirection and del beside what the mount table calls a mount point.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "interpreter.h"
#include "test_support.h"

namespace cmd_standin {
namespace {

using testing::run_in;
using testing::ScratchFolder;
using testing::write_file;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// On failure, prints the missing part and the whole text.
#define EXPECT_HAS(text, part) EXPECT_TRUE(has(text, part)) << "missing: " << (part) << "\nin:\n" << (text)

// Roots whose mount table says `folder` is the root of /dev/fixdisk and
// whose /dev/disk links give that disk a label and a UUID; `mounted` is
// listed as another file system's mount point.
struct MadeRoots {
  ScratchFolder base;
  SystemRoots roots;
  // stat gives the device number that the mountinfo line must carry for the tools to tie folder to
  // /dev/fixdisk; realpath gives the resolved path for the mount point field.
  MadeRoots(const std::string& folder, const std::string& mounted) {
    struct stat info {};
    ::stat(folder.c_str(), &info);
    char* real = ::realpath(folder.c_str(), nullptr);
    std::string point = real;
    std::free(real);
    ::mkdir(base.file("proc").c_str(), 0755);
    ::mkdir(base.file("proc/self").c_str(), 0755);
    // The fields follow /proc/self/mountinfo: mount ID 27, parent 1, major:minor, root within the
    // file system, mount point, options, a dash, type ext4 and source /dev/fixdisk.
    std::string table = "27 1 " + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev)) +
                        " / " + point + " rw - ext4 /dev/fixdisk rw\n";
    // A child mount with parent 27 and another device at folder/mounted, which the tools must list
    // but not enter.
    if (!mounted.empty()) table += "28 27 0:99 / " + point + "/" + mounted + " rw - nfs server:/x rw\n";
    write_file(base.file("proc/self/mountinfo"), table);
    // The by-label link name writes the label's blank as \x20, and the tests expect it read back
    // as My Disk; from the UUID link they expect serial 1A2B-3C4D.
    for (const char* dir : {"dev", "dev/disk", "dev/disk/by-label", "dev/disk/by-uuid"})
      ::mkdir(base.file(dir).c_str(), 0755);
    ::symlink("../../fixdisk", base.file("dev/disk/by-label/My\\x20Disk").c_str());
    ::symlink("../../fixdisk", base.file("dev/disk/by-uuid/1a2b3c4d-5e6f-0000-0000-000000000000").c_str());
    // sys, etc, run and lib/modules are never created under base.
    roots.proc = base.file("proc");
    roots.sys = base.file("sys");
    roots.etc = base.file("etc");
    roots.dev = base.file("dev");
    roots.run = base.file("run");
    roots.lib_modules = base.file("lib/modules");
  }
};

// Runs the parameters in this process with a context of its own, so the roots and the walk budget
// can be set; the output comes from the two string streams.
testing::RunResult run_with(const std::string& folder, const SystemRoots& roots, const std::string& line,
                            std::chrono::milliseconds budget = std::chrono::minutes(5)) {
  StringOutput out, err;
  CommandContext context(out, err);
  context.folder = folder;
  context.roots = roots;
  context.walk_budget = budget;
  testing::RunResult result;
  result.status = run_parameters(context, line);
  result.out = out.text();
  result.err = err.text();
  return result;
}

std::string without_header(const std::string& report) {
  // Drops the three header lines (listing, serial, folder).
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) at = report.find('\n', at) + 1;
  return report.substr(at);
}

// In each folder, files come first in case-blind name order (Y.txt before z.txt), then a line
// holding just the prefix, then subfolders, also case-blind (A before b). The last subfolder is
// drawn with └─── and its contents are indented with blanks instead of │.
TEST(Tree, DrawsFilesFirstThenFoldersAsWindowsTreeDoes) {
  ScratchFolder folder;
  ::mkdir(folder.file("b").c_str(), 0755);
  ::mkdir(folder.file("A").c_str(), 0755);
  ::mkdir(folder.file("A/deep").c_str(), 0755);
  write_file(folder.file("z.txt"), "");
  write_file(folder.file("Y.txt"), "");
  write_file(folder.file("A/one.txt"), "");
  write_file(folder.file("A/deep/two.txt"), "");
  write_file(folder.file("b/three.txt"), "");
  auto result = run_in(folder.path(), "/c  tree /f");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(without_header(result.out),
            "│   Y.txt\n"
            "│   z.txt\n"
            "│   \n"
            "├───A\n"
            "│   │   one.txt\n"
            "│   │   \n"
            "│   └───deep\n"
            "│           two.txt\n"
            "│           \n"
            "└───b\n"
            "        three.txt\n"
            "        \n");
}

// With files but no folder below the root, the listing ends with the no-subfolders line and an
// empty line.
TEST(Tree, WithoutSubfoldersSaysSo) {
  ScratchFolder folder;
  write_file(folder.file("only.txt"), "");
  auto result = run_in(folder.path(), "/c tree /f");
  EXPECT_EQ(without_header(result.out), "    only.txt\n    \nNo subfolders exist \n\n");
}

// A newline and a byte that is not valid UTF-8 are written as \xNN escapes; valid UTF-8 passes
// unchanged.
TEST(Tree, WritesOddBytesSafely) {
  ScratchFolder folder;
  write_file(folder.file("new\nline"), "");
  write_file(folder.file(std::string("bad\xFF") + "byte"), "");
  write_file(folder.file("caf\xC3\xA9"), "");
  auto result = run_in(folder.path(), "/c tree /f");
  EXPECT_HAS(result.out, "    new\\x0Aline\n");
  EXPECT_HAS(result.out, "    bad\\xFFbyte\n");
  EXPECT_HAS(result.out, "    caf\xC3\xA9\n");
}

// The link is listed among the files, and the linked folder's contents never show.
TEST(Tree, NeverFollowsALinkToAFolder) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  write_file(elsewhere.file("secret.txt"), "");
  ::symlink(elsewhere.path().c_str(), folder.file("link").c_str());
  auto result = run_in(folder.path(), "/c tree /f");
  EXPECT_HAS(result.out, "    link\n");
  EXPECT_FALSE(has(result.out, "secret.txt"));
}

// Mount points both directly below the root and two levels down must be marked and not walked.
TEST(Tree, ListsButNeverEntersAnotherFileSystem) {
  for (const char* mounted : {"net", "a/b/net"}) {
    ScratchFolder folder;
    ::mkdir(folder.file("a").c_str(), 0755);
    ::mkdir(folder.file("a/b").c_str(), 0755);
    ::mkdir(folder.file(mounted).c_str(), 0755);
    write_file(folder.file(mounted) + "/hidden.txt", "");
    MadeRoots made(folder.path(), mounted);
    auto result = run_with(folder.path(), made.roots, "/c tree /f");
    EXPECT_HAS(result.out, "└───net  [another file system: not entered]\n");
    EXPECT_FALSE(has(result.out, "hidden.txt")) << mounted;
  }
}

// Level n of the chain is indented by │ plus n-1 groups of four blanks. Files at the deepest level
// lead with blanks, since no subfolder follows them there. After 300 levels the listing must come
// back to root depth for b.
TEST(Tree, DrawsADeepChainOfFoldersAndComesBackOutOfIt) {
  constexpr int kDepth = 300;
  ScratchFolder folder;
  std::string path = folder.file("a");
  std::string expected = "├───a\n";
  for (int level = 1; level <= kDepth; ++level) {
    ::mkdir(path.c_str(), 0755);
    write_file(path + "/f.txt", "");
    std::string prefix = "│   ";
    for (int i = 1; i < level; ++i) prefix += "    ";
    std::string lead = level < kDepth ? "│   " : "    ";
    expected += prefix + lead + "f.txt\n" + prefix + lead + "\n";
    if (level < kDepth) expected += prefix + "└───d\n";
    path += "/d";
  }
  ::mkdir(folder.file("b").c_str(), 0755);
  write_file(folder.file("b/g.txt"), "");
  expected += "└───b\n        g.txt\n        \n";
  auto result = run_in(folder.path(), "/c  tree /f");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(without_header(result.out), expected);
}

// Checks the first two lines: the label and the serial from MadeRoots' disk links.
TEST(Tree, HeaderNamesTheVolume) {
  ScratchFolder folder;
  MadeRoots made(folder.path(), "");
  auto result = run_with(folder.path(), made.roots, "/c tree /f");
  EXPECT_EQ(result.out.substr(0, result.out.find('\n', result.out.find('\n') + 1) + 1),
            "Folder PATH listing for volume My Disk\nVolume serial number is 1A2B-3C4D\n");
}

// A negative budget is already exceeded when the walk starts, so it stops with status 1.
TEST(Tree, StopsAndSaysSoWhenTheWalkTakesTooLong) {
  ScratchFolder folder;
  ::mkdir(folder.file("a").c_str(), 0755);
  auto result = run_with(folder.path(), SystemRoots{}, "/c tree /f", std::chrono::milliseconds(-1));
  EXPECT_EQ(result.status, 1);
  EXPECT_HAS(result.out, "The listing stopped after");
}

// vol names the resolved folder as the drive.
TEST(Vol, NamesLabelAndSerialFromTheDiskLinks) {
  ScratchFolder folder;
  MadeRoots made(folder.path(), "");
  auto result = run_with(folder.path(), made.roots, "/c  vol");
  EXPECT_EQ(result.status, 0);
  char* real = ::realpath(folder.path().c_str(), nullptr);
  EXPECT_HAS(result.out, std::string(" Volume in drive ") + real + " is My Disk\n Volume Serial Number is 1A2B-3C4D\n");
  std::free(real);
}

TEST(Vol, WithoutDiskLinksSaysWhereTheSerialCameFrom) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c  vol", "nothing-here");
  EXPECT_HAS(result.out, "has no label.\n");
  EXPECT_HAS(result.out, " Serial from: file system id; no ");
}

// At /, the listing line shows / alone, not //.
TEST(Compact, ListsTheRootFolderWithOneSeparator) {
  auto result = run_in("/", "/c  compact");
  EXPECT_HAS(result.out, "\n Listing /\n");
}

// Sizes are right-aligned in nine columns, folders are not listed, the folder walked counts as one
// directory, and the total 5000 + 2 = 5,002 takes a thousands separator.
TEST(Compact, ListsSizesRatiosAndTotals) {
  ScratchFolder folder;
  write_file(folder.file("a.txt"), std::string(5000, 'a'));
  write_file(folder.file("b.txt"), "bb");
  ::mkdir(folder.file("sub").c_str(), 0755);
  auto result = run_in(folder.path(), "/c  compact");
  EXPECT_EQ(result.status, 0);
  EXPECT_HAS(result.out, "     5000 : ");
  EXPECT_HAS(result.out, " a.txt\n");
  EXPECT_HAS(result.out, "        2 : ");
  EXPECT_FALSE(has(result.out, " sub\n"));
  EXPECT_HAS(result.out, "Of 2 files within 1 directories\n0 are compressed and 2 are not compressed.\n");
  EXPECT_HAS(result.out, "5,002 total bytes of data are stored in ");
  EXPECT_HAS(result.out, "The compression ratio is ");
}

TEST(Chkdsk, WalksReadOnlyAndSummarises) {
  // /dev/shm is a small file system of its own, so the walk stays short.
  struct stat info {};
  if (::stat("/dev/shm", &info) != 0) GTEST_SKIP() << "no /dev/shm";
  // TMPDIR points at /dev/shm only while the scratch folder is made, and it is restored straight
  // after, so the rest of the test sees the old value.
  std::string before_tmp = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", "/dev/shm", 1);
  ScratchFolder folder;
  if (before_tmp.empty()) ::unsetenv("TMPDIR"); else ::setenv("TMPDIR", before_tmp.c_str(), 1);
  ::mkdir(folder.file("d").c_str(), 0755);
  write_file(folder.file("d/f.txt"), "12345");
  auto result = run_in(folder.path(), "/c  chkdsk");
  EXPECT_EQ(result.status, 0) << result.out;
  // The file system type is reported in capitals.
  EXPECT_HAS(result.out, "The type of the file system is TMPFS.\n");
  EXPECT_HAS(result.out, "WARNING!  /F parameter not specified.\nRunning CHKDSK in read-only mode.\n");
  EXPECT_HAS(result.out, " file records processed.\n");
  EXPECT_HAS(result.out, " KB total disk space.\n");
  EXPECT_HAS(result.out, " bytes in each allocation unit.\n");
  EXPECT_HAS(result.out, "found no problems.\n");
  EXPECT_TRUE(testing::exists(folder.file("d/f.txt")));
}

// A chain of folders whose full path is longer than a path may be: each
// folder is opened relative to the one above it, so the walk reaches the
// bottom and finds nothing it could not read. It runs on a small tmpfs of
// its own, in a mount namespace of its own.
TEST(Chkdsk, WalksAChainDeeperThanAPathMayBeLong) {
  constexpr int kDepth = 1500;  // "/abc" each: 6,000 bytes of path
  ScratchFolder folder;
  ScratchFolder results;
  // The lambda runs in a mount namespace of its own; kNoMountNamespace tells the test to skip
  // rather than fail.
  int outcome = testing::run_in_mount_namespace([&] {
    // A fresh tmpfs goes over the scratch folder, so the chain lives only in this namespace.
    if (::mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=16m") != 0) return testing::kNoMountNamespace;
    if (::chdir(folder.path().c_str()) != 0) return 1;
    // Each step is a relative mkdir and chdir, so no full path is ever built.
    for (int level = 0; level < kDepth; ++level)
      if (::mkdir("abc", 0755) != 0 || ::chdir("abc") != 0) return 1;
    write_file("leaf.txt", "leaf");
    // The report goes to results, outside the mounted tmpfs, so the test can read it after the
    // lambda returns.
    write_file(results.file("report"), run_in(folder.path(), "/c  chkdsk").out);
    return 0;
  });
  if (outcome == testing::kNoMountNamespace) GTEST_SKIP() << "needs root and mount namespaces";
  ASSERT_EQ(outcome, 0);
  std::string report = testing::read_file(results.file("report"));
  EXPECT_HAS(report, "  1,502 file records processed.\n");  // the root, the chain and leaf.txt
  EXPECT_HAS(report, "found no problems.\n");
  // These are the four bytes of "leaf" in leaf.txt.
  EXPECT_HAS(report, "              4 bytes of data in the files walked.\n");
}

TEST(Chkdsk, RefusesToRepair) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c chkdsk /f");
  EXPECT_EQ(result.status, 1);
  // /f asks for repair, and it is refused with status 1.
  EXPECT_HAS(result.err, "read-only");
}

}  // namespace
}  // namespace cmd_standin

namespace cmd_standin {
namespace {

TEST(Chkdsk, NamesButNeverEntersAnotherFileSystem) {
  ScratchFolder folder;
  ::mkdir(folder.file("net").c_str(), 0755);
  write_file(folder.file("net/hidden.txt"), "");
  write_file(folder.file("top.txt"), "x");
  MadeRoots made(folder.path(), "net");
  auto result = run_with(folder.path(), made.roots, "/c chkdsk");
  EXPECT_HAS(result.out, "  1 mount points of other file systems were not entered:\n");
  EXPECT_HAS(result.out, "/net\n");
  EXPECT_HAS(result.out, " KB in 1 files.\n");  // top.txt, not net/hidden.txt
}

// A file can be a mount point too (a bind mount): its figures would come
// from the other file system, so it is named, never statted.
TEST(MountPoint, AMountedFileIsNamedWithoutFigures) {
  // a.txt is the only file counted: 1 file and 2 bytes, with bound.bin given n/a in every figure.
  ScratchFolder folder;
  write_file(folder.file("a.txt"), "aa");
  write_file(folder.file("bound.bin"), std::string(5000, 'b'));
  MadeRoots made(folder.path(), "bound.bin");

  auto compact = run_with(folder.path(), made.roots, "/c  compact");
  EXPECT_HAS(compact.out, "      n/a :       n/a = n/a        bound.bin  [another file system: not examined]\n");
  EXPECT_HAS(compact.out, "Of 1 files within 1 directories\n");
  EXPECT_HAS(compact.out, "2 total bytes of data");

  auto chkdsk = run_with(folder.path(), made.roots, "/c  chkdsk");
  EXPECT_HAS(chkdsk.out, "  1 mount points of other file systems were not entered:\n");
  EXPECT_HAS(chkdsk.out, "/bound.bin\n");
  EXPECT_HAS(chkdsk.out, " KB in 1 files.\n");
}

// copy, redirection and del take the mount table's word before they look
// at a name: a mounted file named like a log is passed over as a source,
// refused as a destination or target, and named but left by del.
TEST(MountPoint, CopyRedirectionAndDelLeaveAMountedFileAlone) {
  ScratchFolder folder;
  write_file(folder.file("log_01.$tmp"), "report");
  write_file(folder.file("bound.$tmp"), "mounted");
  MadeRoots made(folder.path(), "bound.$tmp");
  struct Case {
    const char* line;
    int status;
    const char* out;
    const char* err;
  };
  // The cases run in order, and del comes last since both copies need log_01.$tmp. The wildcard
  // copy passes bound.$tmp over, the named copy and both redirections are denied, and del removes
  // log_01.$tmp but names bound.$tmp and denies it.
  const Case cases[] = {
      {"/c  copy *.$tmp joined.txt", 0, "log_01.$tmp\n        1 file(s) copied.\n", ""},
      {"/c  copy log_01.$tmp bound.$tmp", 1, "        0 file(s) copied.\n", "Access is denied.\n"},
      {"/c  ver > bound.$tmp", 1, "", "Access is denied.\n"},
      {"/c  ver >> bound.$tmp", 1, "", "Access is denied.\n"},
      {"/c  del /q *.$tmp", 1, "", "bound.$tmp\nAccess is denied.\n"},
  };
  for (const Case& c : cases) {
    auto result = run_with(folder.path(), made.roots, c.line);
    EXPECT_EQ(result.status, c.status) << c.line;
    EXPECT_EQ(result.out, c.out) << c.line;
    EXPECT_EQ(result.err, c.err) << c.line;
  }
  // Afterwards the join holds only log_01.$tmp's text, the mounted file is unchanged, and del has
  // removed the log.
  EXPECT_EQ(testing::read_file(folder.file("joined.txt")), "report");
  EXPECT_EQ(testing::read_file(folder.file("bound.$tmp")), "mounted");
  EXPECT_FALSE(testing::exists(folder.file("log_01.$tmp")));
}

}  // namespace
}  // namespace cmd_standin
