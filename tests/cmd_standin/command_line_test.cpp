/*
 * Checks parse_parameters, which turns the parameter string given to cmd into a word list plus at
 * most one output redirection target and an append flag, or else a non-empty error. The cases are
 * table-driven: each ParseCase runs through one parameterised test in three suites, covering the
 * scan tables' own lines, spacing and syntax variants, and refused forms. Two plain tests cover a
 * literal $ and * and split_builtin_name.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace cmd_standin {
namespace {

// words, target and append are only checked when error is false.
struct ParseCase {
  const char* parameters;
  std::vector<std::string> words;
  std::string target;
  bool append = false;
  bool error = false;
};

ParseCase P(const char* parameters, std::vector<std::string> words, std::string target = "",
            bool append = false, bool error = false) {
  return ParseCase{parameters, std::move(words), std::move(target), append, error};
}

class ParseParameters : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseParameters, SplitsCommandAndRedirection) {
  const ParseCase& c = GetParam();
  ParsedCommand parsed = parse_parameters(c.parameters);
  EXPECT_EQ(!parsed.error.empty(), c.error) << parsed.error;
  if (c.error) return;
  EXPECT_EQ(parsed.words, c.words);
  EXPECT_EQ(parsed.redirect_target, c.target);
  EXPECT_EQ(parsed.redirect_append, c.append);
}

INSTANTIATE_TEST_SUITE_P(
    ScanLines, ParseParameters,
    ::testing::Values(
        P("/c  cd\\", {"cd", "\\"}),
        P("/c  systeminfo > log_01.$tmp", {"systeminfo"}, "log_01.$tmp"),
        P("/c  driverquery /v > log_04.$tmp", {"driverquery", "/v"}, "log_04.$tmp"),
        P("/c  netstat -a > log_11.$tmp", {"netstat", "-a"}, "log_11.$tmp"),
        P("/c  copy *.$tmp vestramok.txt", {"copy", "*.$tmp", "vestramok.txt"}),
        P("/c  del /q *.$tmp", {"del", "/q", "*.$tmp"}),
        P("/c  notepad.exe vsmk-sysinfo.txt", {"notepad.exe", "vsmk-sysinfo.txt"}),
        P("/c  tree /f > vsmk-dir.txt", {"tree", "/f"}, "vsmk-dir.txt"),
        P("/c ver", {"ver"})));

// Among the variants: /d and /q before /c are passed over, /cver and tree/f split without a blank,
// 1> means >, >> sets append, quotes keep blanks inside one word, and /c alone gives no words.
INSTANTIATE_TEST_SUITE_P(
    Blanks, ParseParameters,
    ::testing::Values(
        P("   /c    vol    >    x.$tmp   ", {"vol"}, "x.$tmp"),
        P("/c\tvol\t>x", {"vol"}, "x"),
        P("/C VER", {"VER"}),
        P("/d /q /c ver", {"ver"}),
        P("/cver", {"ver"}),
        P("/c vol>x.txt", {"vol"}, "x.txt"),
        P("/c vol 1> x.txt", {"vol"}, "x.txt"),
        P("/c vol >> x.txt", {"vol"}, "x.txt", true),
        P("/c copy \"a b.$tmp\" \"c d.txt\"", {"copy", "a b.$tmp", "c d.txt"}),
        P("/c  tree/f", {"tree", "/f"}),
        P("/c cd..", {"cd", ".."}),
        P("/c", {}),
        P("/c   ", {})));

// Refused forms: no /c, /k, standard error redirection, a pipe or &, a missing or second target,
// and a target outside the current folder.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseParameters,
    ::testing::Values(P("ver", {}, "", false, true),
                      P("/k ver", {}, "", false, true),
                      P("/c vol 2> err.txt", {}, "", false, true),
                      P("/c vol | more", {}, "", false, true),
                      P("/c vol & ver", {}, "", false, true),
                      P("/c vol >", {}, "", false, true),
                      P("/c vol > a > b", {}, "", false, true),
                      P("/c vol > ../x", {}, "", false, true),
                      P("/c vol > sub/x", {}, "", false, true)));

// Parsing expands neither variables nor wildcards.
TEST(ParseCommand, DollarAndStarStayLiteral) {
  ParsedCommand parsed = parse_parameters("/c  copy *.$tmp $HOME.txt");
  ASSERT_TRUE(parsed.error.empty());
  EXPECT_EQ(parsed.words, (std::vector<std::string>{"copy", "*.$tmp", "$HOME.txt"}));
}

TEST(ParseCommand, NotepadExeIsNotSplitAtTheDot) {
  EXPECT_EQ(split_builtin_name({"notepad.exe", "f"}),
            (std::vector<std::string>{"notepad.exe", "f"}));
  EXPECT_EQ(split_builtin_name({"cd\\"}), (std::vector<std::string>{"cd", "\\"}));
  EXPECT_EQ(split_builtin_name({"CD\\"}), (std::vector<std::string>{"CD", "\\"}));
  EXPECT_EQ(split_builtin_name({"cdrom"}), (std::vector<std::string>{"cdrom"}));
}

}  // namespace
}  // namespace cmd_standin
