/*
 * Checks wildcard_match against a table of pattern and name pairs. Also checks that
 * matching_names, given a folder opened by descriptor, lists only the matching entries, in order.
 */
#include "wildcard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.h"

namespace cmd_standin {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool match;
};

class WildcardMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatch, MatchesAsCmdDoes) {
  EXPECT_EQ(wildcard_match(GetParam().pattern, GetParam().name), GetParam().match)
      << GetParam().pattern << " vs " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatch,
    ::testing::Values(MatchCase{"*.$tmp", "log_01.$tmp", true},
                      MatchCase{"*.$tmp", "log_01.$TMP", true},
                      MatchCase{"*.$tmp", "log_01.tmp", false},
                      MatchCase{"*.$tmp", "log_01.$tmpx", false},
                      MatchCase{"*.$tmp", ".$tmp", true},
                      MatchCase{"*.$tmp", "vestramok.txt", false},
                      MatchCase{"log_??.$tmp", "log_01.$tmp", true},
                      MatchCase{"log_??.$tmp", "log_1.$tmp", false},
                      MatchCase{"*", "anything", true},
                      MatchCase{"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
                      MatchCase{"a*", "", false},
                      MatchCase{"", "", true}));

TEST(MatchingNames, AreInNameOrderWithoutDotEntries) {
  testing::ScratchFolder folder;
  for (const char* name : {"log_10.$tmp", "log_02.$tmp", "Log_03.$tmp", "log_01.$tmp", "x.txt"})
    testing::write_file(folder.file(name), "x");
  int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // The order ignores case: Log_03 sits between log_02 and log_10, where byte order would put it
  // first.
  EXPECT_EQ(matching_names(fd, "*.$tmp"),
            (std::vector<std::string>{"log_01.$tmp", "log_02.$tmp", "Log_03.$tmp", "log_10.$tmp"}));
  EXPECT_TRUE(matching_names(fd, "*.none").empty());
  ::close(fd);
}

}  // namespace
}  // namespace cmd_standin
