// copy, del, cd and ver as the scans use them, and the interpreter's
// answers to redirection and unknown commands.
#include <gtest/gtest.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace cmd_standin {
namespace {

using testing::exists;
using testing::read_file;
using testing::run_in;
using testing::ScratchFolder;
using testing::write_file;

// Sources join in name order with nothing between them, and the NUL and the other control byte in
// log_01 pass through: 5 + 5 + 3 = 13 bytes. Each source is named, but the count is of destination
// files, so it stays 1; other.txt does not match.
TEST(Copy, JoinsMatchesInNameOrderByteForByte) {
  ScratchFolder folder;
  write_file(folder.file("log_02.$tmp"), "two\r\n");
  write_file(folder.file("log_01.$tmp"), std::string("one\0\x1A", 5));
  write_file(folder.file("log_10.$tmp"), "ten");
  write_file(folder.file("other.txt"), "no");
  auto result = run_in(folder.path(), "/c  copy *.$tmp vestramok.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(folder.file("vestramok.txt")), std::string("one\0\x1Atwo\r\nten", 13));
  EXPECT_EQ(result.out, "log_01.$tmp\nlog_02.$tmp\nlog_10.$tmp\n        1 file(s) copied.\n");
}

// The destination matches the pattern too; it is left out of the sources, and its old contents are
// replaced.
TEST(Copy, NeverJoinsTheDestinationItself) {
  ScratchFolder folder;
  write_file(folder.file("a.$tmp"), "A");
  write_file(folder.file("all.$tmp"), "old contents");
  auto result = run_in(folder.path(), "/c copy *.$tmp all.$tmp");
  EXPECT_EQ(read_file(folder.file("all.$tmp")), "A");
  EXPECT_EQ(result.out, "a.$tmp\n        1 file(s) copied.\n");
}

// b.$tmp is a hard link to the destination, so joining it would read the file being written; only
// "A" may come out.
TEST(Copy, LeavesOutAHardLinkToTheDestination) {
  ScratchFolder folder;
  write_file(folder.file("a.$tmp"), "A");
  write_file(folder.file("dest.txt"), "D");
  ASSERT_EQ(::link(folder.file("dest.txt").c_str(), folder.file("b.$tmp").c_str()), 0);
  run_in(folder.path(), "/c copy *.$tmp dest.txt");
  EXPECT_EQ(read_file(folder.file("dest.txt")), "A");
}

// The destination is emptied before writing, so no tail of the longer old report survives.
TEST(Copy, ReplacesAnExistingDestination) {
  ScratchFolder folder;
  write_file(folder.file("a.$tmp"), "new");
  write_file(folder.file("vestramok.txt"), "a much longer old report");
  run_in(folder.path(), "/c  copy *.$tmp vestramok.txt");
  EXPECT_EQ(read_file(folder.file("vestramok.txt")), "new");
}

// A folder named like a match is passed over and not named in the output.
TEST(Copy, SkipsFolders) {
  ScratchFolder folder;
  write_file(folder.file("a.$tmp"), "A");
  ASSERT_EQ(::mkdir(folder.file("d.$tmp").c_str(), 0755), 0);
  auto result = run_in(folder.path(), "/c copy *.$tmp out.txt");
  EXPECT_EQ(read_file(folder.file("out.txt")), "A");
  EXPECT_EQ(result.out, "a.$tmp\n        1 file(s) copied.\n");
}

// Status is 1, and no destination file is created when nothing matches.
TEST(Copy, NoMatchSaysSoAndCreatesNothing) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c  copy *.$tmp vestramok.txt");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "The system cannot find the file specified.\n");
  EXPECT_EQ(result.out, "        0 file(s) copied.\n");
  EXPECT_FALSE(exists(folder.file("vestramok.txt")));
}

// With one named source, no source name is echoed, only the count.
TEST(Copy, ASingleNamedFileIsCopiedWithoutItsName) {
  ScratchFolder folder;
  write_file(folder.file("a.txt"), "A");
  auto result = run_in(folder.path(), "/c copy a.txt b.txt");
  EXPECT_EQ(read_file(folder.file("b.txt")), "A");
  EXPECT_EQ(result.out, "        1 file(s) copied.\n");
}

// The pattern matches case-blind, so log_02.$TMP goes too; /q keeps the output empty.
TEST(Del, DeletesMatchingFilesOnly) {
  ScratchFolder folder;
  write_file(folder.file("log_01.$tmp"), "1");
  write_file(folder.file("log_02.$TMP"), "2");
  write_file(folder.file("vestramok.txt"), "keep");
  auto result = run_in(folder.path(), "/c  del /q *.$tmp");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(testing::list_folder(folder.path()), (std::vector<std::string>{"vestramok.txt"}));
}

// A matching folder and everything in it stay.
TEST(Del, NeverDeletesAFolder) {
  ScratchFolder folder;
  ASSERT_EQ(::mkdir(folder.file("keep.$tmp").c_str(), 0755), 0);
  write_file(folder.file("keep.$tmp/inside.$tmp"), "x");
  run_in(folder.path(), "/c  del /q *.$tmp");
  EXPECT_TRUE(exists(folder.file("keep.$tmp/inside.$tmp")));
}

// Both a file link and a folder link match; the links go, and the linked file stays with its
// contents.
TEST(Del, RemovesALinkButNeverWhatItPointsTo) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  write_file(elsewhere.file("precious.$tmp"), "keep me");
  ASSERT_EQ(::symlink(elsewhere.file("precious.$tmp").c_str(), folder.file("link.$tmp").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), folder.file("dirlink.$tmp").c_str()), 0);
  run_in(folder.path(), "/c  del /q *.$tmp");
  EXPECT_FALSE(exists(folder.file("link.$tmp")));
  EXPECT_EQ(read_file(elsewhere.file("precious.$tmp")), "keep me");
  EXPECT_TRUE(exists(elsewhere.file("precious.$tmp")));
}

// A pattern with a folder part is refused with status 1, and nothing is deleted.
TEST(Del, RefusesAPathIntoAnotherFolder) {
  ScratchFolder folder;
  ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0755), 0);
  write_file(folder.file("sub/a.$tmp"), "x");
  auto result = run_in(folder.path(), "/c del /q sub/*.$tmp");
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(exists(folder.file("sub/a.$tmp")));
}

TEST(Del, NoMatchSaysCouldNotFind) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c  del /q *.$tmp");
  EXPECT_NE(result.err.find("Could Not Find "), std::string::npos);
  EXPECT_NE(result.err.find("*.$tmp"), std::string::npos);
}

// The program may well stand in the root folder, where the name must not
// come out with two separators.
TEST(Del, CouldNotFindNamesThePathWithOneSeparatorAlsoInTheRoot) {
  ScratchFolder folder;
  char* real = ::realpath(folder.path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string scratch = real;
  std::free(real);
  const std::string pattern = "no-such-name-*.vestramok-test";
  for (const std::string& where : {scratch, std::string("/")}) {
    auto result = run_in(where, "/c  del /q " + pattern);
    EXPECT_EQ(result.err, "Could Not Find " + (where == "/" ? "" : where) + "/" + pattern + "\n") << where;
  }
}

// The test process's own current folder is compared before and after the run.
TEST(Cd, BackslashChangesNothingOutsideTheProcess) {
  ScratchFolder folder;
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  auto result = run_in(folder.path(), "/c  cd\\");
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_STREQ(before, after);
}

// cd prints the resolved path, hence realpath.
TEST(Cd, AloneSaysTheCurrentFolder) {
  ScratchFolder folder;
  char* real = ::realpath(folder.path().c_str(), nullptr);
  auto result = run_in(folder.path(), "/c cd");
  EXPECT_EQ(result.out, std::string(real) + "\n");
  std::free(real);
}

TEST(Ver, NamesTheStandInAndTheKernel) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c ver", "vm");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "\nVESTRAMOK command interpreter stand-in [Version 1.0] on Linux 6.1.0-test\n");
}

// Status is 1, with the two-line message on the error stream.
TEST(Interpreter, UnknownCommandIsNotRecognised) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c  frobnicate /x > out.$tmp");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "'frobnicate' is not recognized as an internal or external command,\n"
            "operable program or batch file.\n");
  EXPECT_TRUE(exists(folder.file("out.$tmp")));  // cmd opens the file first
  EXPECT_EQ(read_file(folder.file("out.$tmp")), "");
}

// None of the 10,000 old bytes may survive behind the short ver output.
TEST(Interpreter, RedirectionEmptiesTheFileFirst) {
  ScratchFolder folder;
  write_file(folder.file("log.$tmp"), std::string(10000, 'x'));
  auto result = run_in(folder.path(), "/c ver > log.$tmp");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(read_file(folder.file("log.$tmp")).substr(0, 9), "\nVESTRAMO");
  EXPECT_LT(read_file(folder.file("log.$tmp")).size(), 200u);
}

// The target is a symlink: the command fails with status 1, and the linked file keeps its
// contents.
TEST(Interpreter, RedirectionNeverFollowsALink) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  write_file(elsewhere.file("target"), "keep");
  ASSERT_EQ(::symlink(elsewhere.file("target").c_str(), folder.file("log.$tmp").c_str()), 0);
  auto result = run_in(folder.path(), "/c ver > log.$tmp");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(read_file(elsewhere.file("target")), "keep");
}

// Only standard output follows >, so the failure text reaches err and the file stays empty.
TEST(Interpreter, StandardErrorIsNeverRedirected) {
  ScratchFolder folder;
  auto result = run_in(folder.path(), "/c nosuch > out.$tmp");
  EXPECT_NE(result.err.find("nosuch"), std::string::npos);
  EXPECT_EQ(read_file(folder.file("out.$tmp")), "");
}

TEST(Interpreter, CommandNamesIgnoreCaseAndExe) {
  ScratchFolder folder;
  EXPECT_EQ(run_in(folder.path(), "/c VER").status, 0);
  EXPECT_EQ(run_in(folder.path(), "/c Ver").status, 0);
}

}  // namespace
}  // namespace cmd_standin
