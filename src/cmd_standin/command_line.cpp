#include "command_line.h"

#include <array>

#include "folder_file.h"
#include "text_file.h"

namespace cmd_standin {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr std::array<std::string_view, 8> kBuiltinNames = {"cd",  "chdir", "copy", "del",
                                                           "erase", "ver", "echo", "type"};

}  // namespace

ParsedCommand parse_parameters(std::string_view parameters) {
  std::size_t i = 0;
  while (true) {
    while (i < parameters.size() && is_blank(parameters[i])) ++i;
    // Only a switch at the start of a blank-separated word counts, and its second character
    // decides, so "/cver" also starts the command "ver".
    if (i + 1 < parameters.size() && parameters[i] == '/') {
      char option = parameters[i + 1];
      if (option == 'c' || option == 'C') return parse_command(parameters.substr(i + 2));
      if (option == 'k' || option == 'K') {
        ParsedCommand parsed;
        parsed.error = "This stand-in runs one command and ends: use /c instead of /k.";
        return parsed;
      }
      // Switches such as /d, /q, /s, /a, /u change nothing here.
      while (i < parameters.size() && !is_blank(parameters[i])) ++i;
      continue;
    }
    break;
  }
  ParsedCommand parsed;
  parsed.error = "This stand-in of the command interpreter only runs a command given after /c.";
  return parsed;
}

ParsedCommand parse_command(std::string_view command) {
  ParsedCommand parsed;
  std::string word;
  bool in_word = false;
  bool in_quotes = false;
  // Where the next word goes: 0 the command, 1 the redirection target.
  bool next_is_target = false;
  bool have_target = false;

  auto finish_word = [&]() {
    if (!in_word) return;
    if (next_is_target) {
      parsed.redirect_target = word;
      next_is_target = false;
      have_target = true;
    } else {
      parsed.words.push_back(word);
    }
    word.clear();
    in_word = false;
  };

  for (std::size_t i = 0; i < command.size(); ++i) {
    char c = command[i];
    if (in_quotes) {
      if (c == '"')
        in_quotes = false;
      else
        word.push_back(c);
      continue;
    }
    if (c == '"') {
      in_quotes = true;
      in_word = true;
      continue;
    }
    if (is_blank(c)) {
      finish_word();
      continue;
    }
    // A caret at the very end of the command falls through to the last branch and is kept as an
    // ordinary character.
    if (c == '^' && i + 1 < command.size()) {
      word.push_back(command[++i]);
      in_word = true;
      continue;
    }
    if (c == '>') {
      // "1>" names standard output; "2>" would redirect standard error,
      // which the stand-in never does.
      if (in_word && (word == "1" || word == "2") && !next_is_target) {
        if (word == "2") {
          parsed.error = "This stand-in never redirects standard error (2>).";
          return parsed;
        }
        word.clear();
        in_word = false;
      } else {
        finish_word();
      }
      if (have_target || next_is_target) {
        parsed.error = "The syntax of the command is incorrect.";
        return parsed;
      }
      // ">>" sets append and skips its second character, so in ">>>" the third > meets a pending
      // target and fails.
      if (i + 1 < command.size() && command[i + 1] == '>') {
        parsed.redirect_append = true;
        ++i;
      }
      next_is_target = true;
      continue;
    }
    if (c == '<' || c == '|' || c == '&') {
      parsed.error = std::string("This stand-in runs a single command; '") + c +
                     "' is not supported.";
      return parsed;
    }
    word.push_back(c);
    in_word = true;
  }
  finish_word();
  if (next_is_target) {
    parsed.error = "The syntax of the command is incorrect.";
    return parsed;
  }
  // The target must be a plain name of the current folder.
  if (have_target && !is_plain_name(parsed.redirect_target)) {
    parsed.error = "The system cannot find the path specified.";
    return parsed;
  }
  parsed.words = split_builtin_name(std::move(parsed.words));
  return parsed;
}

std::vector<std::string> split_builtin_name(std::vector<std::string> words) {
  if (words.empty()) return words;
  const std::string first = words[0];
  for (std::string_view name : kBuiltinNames) {
    // The name must be a strict prefix followed by a separator, so "cd.." becomes "cd" and "..",
    // while a bare "cd" is left as it is. "copyx" matches no separator and falls to the slash rule
    // below.
    if (first.size() <= name.size() || !starts_with_ci(first, name)) continue;
    char next = first[name.size()];
    if (next == '\\' || next == '.' || next == '/' || next == ':' || next == '+' ||
        next == '[' || next == ']' || next == ';' || next == ',' || next == '=') {
      words[0] = first.substr(0, name.size());
      words.insert(words.begin() + 1, first.substr(name.size()));
      return words;
    }
  }
  // Any program name ends at a slash: "tree/f" is "tree /f".
  auto slash = first.find('/');
  // slash > 0 keeps a word that begins with a slash whole.
  if (slash != std::string::npos && slash > 0) {
    words[0] = first.substr(0, slash);
    words.insert(words.begin() + 1, first.substr(slash));
  }
  return words;
}

}  // namespace cmd_standin
