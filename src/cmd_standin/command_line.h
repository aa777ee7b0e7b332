// Parsing of the interpreter's parameters as cmd reads them: switches before
// "/c", the command after it with any run of blanks between words, double
// quotes grouping a word, and one ">" or ">>" redirection of standard
// output. Nothing here is ever handed to a shell: "$" and "*" are ordinary
// characters of a word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmd_standin {

struct ParsedCommand {
  std::vector<std::string> words;  // words[0] is the command name
  std::string redirect_target;     // empty: standard output is not redirected
  bool redirect_append = false;
  std::string error;  // set when the line cannot be run; said on stderr
  bool operator==(const ParsedCommand&) const = default;
};

// `parameters` is everything after "cmd" (or "cmd.exe"), e.g.
// "/c  systeminfo > log_01.$tmp".
ParsedCommand parse_parameters(std::string_view parameters);

// Splits the text after "/c" into the command and its redirection.
ParsedCommand parse_command(std::string_view command);

// cmd ends the name of a built-in command at some punctuation ("cd\",
// "cd..", "copy/?"); this splits such a first word into name and rest.
std::vector<std::string> split_builtin_name(std::vector<std::string> words);

}  // namespace cmd_standin
