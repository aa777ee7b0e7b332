// What someone else may plant in the working folder, which the program
// shares with other users while it runs with high rights: links, FIFOs,
// devices and folders under the names that copy and redirection use. None
// is followed, waited on, read or written; the built cmd runs each case, so
// a command that would wait forever on a FIFO is ended and reported.
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "test_support.h"

namespace cmd_standin {
namespace {

using testing::exists;
using testing::list_folder;
using testing::read_file;
using testing::run_cmd_binary;
using testing::ScratchFolder;
using testing::write_file;

// A working folder inside a parent of its own, so that nothing written
// beside it goes unseen, and a folder elsewhere for links to point into.
struct Place {
  ScratchFolder parent;
  ScratchFolder elsewhere;
  std::string folder = parent.file("work");
  Place() {
    ::mkdir(folder.c_str(), 0755);
    write_file(folder + "/log_01.$tmp", "report");
    write_file(elsewhere.file("log_01.$tmp"), "precious");
    write_file(elsewhere.file("private"), "TOP SECRET");
    ::chmod(elsewhere.file("private").c_str(), 0600);
  }
  std::string file(const std::string& name) const { return folder + "/" + name; }
};

struct Planted {
  const char* name;  // of the test case
  const char* what;
  // Plants the entry under `entry`; false when this system does not let
  // the test make such an entry.
  std::function<bool(const Place&, const std::string& entry)> plant;
};

std::string case_name(const ::testing::TestParamInfo<Planted>& info) { return info.param.name; }
void PrintTo(const Planted& planted, std::ostream* out) { *out << planted.what; }

const Planted kPlanted[] = {
    {"LinkToFolder", "a link to a folder elsewhere",
     [](const Place& place, const std::string& entry) {
       ::symlink(place.elsewhere.path().c_str(), place.file(entry).c_str());
       return true;
     }},
    {"LinkToPrivateFile", "a link to a private file elsewhere",
     [](const Place& place, const std::string& entry) {
       ::symlink(place.elsewhere.file("private").c_str(), place.file(entry).c_str());
       return true;
     }},
    {"LinkToFileOfTheFolder", "a link to a file of the folder",
     [](const Place& place, const std::string& entry) {
       write_file(place.file("notes.txt"), "TOP SECRET");
       ::symlink("notes.txt", place.file(entry).c_str());
       return true;
     }},
    {"Folder", "a folder",
     [](const Place& place, const std::string& entry) {
       ::mkdir(place.file(entry).c_str(), 0755);
       write_file(place.file(entry + "/inside"), "TOP SECRET");
       return true;
     }},
    {"Fifo", "a FIFO with nobody at the other end",
     [](const Place& place, const std::string& entry) {
       ::mkfifo(place.file(entry).c_str(), 0666);
       return true;
     }},
    {"Device", "a device",
     // /dev/null's numbers: harmless should the stand-in use it after all.
     [](const Place& place, const std::string& entry) {
       return ::mknod(place.file(entry).c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 || errno != EPERM;
     }},
};

// Everything a refused write could have touched: the folder, its parent,
// the planted folder's inside, the folder elsewhere with its files and the
// file of the folder a link may point to.
struct Listings {
  std::vector<std::string> folder, parent, planted_folder, elsewhere;
  std::string elsewhere_log, private_file, notes;
  explicit Listings(const Place& place)
      : folder(list_folder(place.folder)),
        parent(list_folder(place.parent.path())),
        planted_folder(list_folder(place.file("vestramok.txt"))),
        elsewhere(list_folder(place.elsewhere.path())),
        elsewhere_log(read_file(place.elsewhere.file("log_01.$tmp"))),
        private_file(read_file(place.elsewhere.file("private"))),
        notes(read_file(place.file("notes.txt"))) {}
  bool operator==(const Listings&) const = default;
};

class PlantedDestination : public ::testing::TestWithParam<Planted> {
 protected:
  // Plants the row's entry as "vestramok.txt" and runs `command` with it.
  void expect_refused(const std::string& command, const std::string& expected_out) {
    Place place;
    if (!GetParam().plant(place, "vestramok.txt")) GTEST_SKIP() << "cannot make " << GetParam().what;
    ASSERT_TRUE(exists(place.file("vestramok.txt")));
    Listings before(place);
    auto result = run_cmd_binary(place.folder, command);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Access is denied.\n");
    EXPECT_EQ(result.out, expected_out);
    EXPECT_TRUE(Listings(place) == before);
  }
};

TEST_P(PlantedDestination, OfCopyIsRefusedAndNothingIsWritten) {
  expect_refused("/c  copy *.$tmp vestramok.txt", "        0 file(s) copied.\n");
}

TEST_P(PlantedDestination, OfRedirectionIsRefusedAndNothingIsWritten) {
  expect_refused("/c  systeminfo > vestramok.txt", "");
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedDestination, ::testing::ValuesIn(kPlanted), case_name);

class PlantedSource : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedSource, MatchingTheWildcardIsPassedOver) {
  Place place;
  if (!GetParam().plant(place, "log_99.$tmp")) GTEST_SKIP() << "cannot make " << GetParam().what;
  ASSERT_TRUE(exists(place.file("log_99.$tmp")));
  auto result = run_cmd_binary(place.folder, "/c  copy *.$tmp vestramok.txt");
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "log_01.$tmp\n        1 file(s) copied.\n");
  EXPECT_EQ(read_file(place.file("vestramok.txt")), "report");
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedSource, ::testing::ValuesIn(kPlanted), case_name);

TEST(RedirectionTarget, FifoWithAReaderGetsNothing) {
  Place place;
  ASSERT_EQ(::mkfifo(place.file("log_02.$tmp").c_str(), 0666), 0);
  int reader = ::open(place.file("log_02.$tmp").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto result = run_cmd_binary(place.folder, "/c  systeminfo > log_02.$tmp");
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // no writer left, and nothing was written
  ::close(reader);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Access is denied.\n");
}

// copy's destination and redirection's target are refused alike when they
// lie outside the folder.
TEST(OutsideTheFolder, CopyAndRedirectionRefuseTheSameWay) {
  struct Command {
    const char* start;
    const char* out;
  };
  for (Command command : {Command{"/c  copy *.$tmp ", "        0 file(s) copied.\n"}, Command{"/c  ver > ", ""}}) {
    Place place;
    Listings before(place);
    for (const std::string& target : {std::string("../out.txt"), place.elsewhere.file("out.txt")}) {
      auto result = run_cmd_binary(place.folder, command.start + target);
      EXPECT_EQ(result.status, 1) << command.start << target;
      EXPECT_EQ(result.err, "The system cannot find the path specified.\n") << command.start << target;
      EXPECT_EQ(result.out, command.out) << command.start << target;
    }
    EXPECT_TRUE(Listings(place) == before) << command.start;
  }
}

}  // namespace
}  // namespace cmd_standin
