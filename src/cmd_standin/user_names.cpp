/*
 * Reads passwd and group under the etc root once, in the constructor, into four maps that the
 * const lookups only search. Each lookup has a fallback for what the files lack: the number itself
 * for user and group, an empty string for home and shell, ~0u from gid_of and false for
 * membership.
 */
#include "user_names.h"

#include <cstdlib>
#include <vector>

#include "text_file.h"

namespace cmd_standin {

namespace {

// Empty fields are kept, and a line without a colon is one field: "a::b" splits into "a", "", "b".
std::vector<std::string_view> split_colons(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    auto colon = line.find(':');
    fields.push_back(line.substr(0, colon));
    if (colon == std::string_view::npos) break;
    line.remove_prefix(colon + 1);
  }
  return fields;
}

}  // namespace

UserNames::UserNames(const SystemRoots& roots) {
  TextFile passwd = read_text_file(roots.etc + "/passwd", 8 << 20);
  for (std::string_view line : split_lines(passwd.text)) {
    auto fields = split_colons(line);
    // passwd needs name, password, uid, gid, gecos, home and shell, so shorter and blank lines are
    // skipped. A uid that is not a number parses as 0, and emplace keeps the first line of a
    // repeated uid.
    if (fields.size() < 7) continue;
    unsigned uid = static_cast<unsigned>(std::strtoul(std::string(fields[2]).c_str(), nullptr, 10));
    users_.emplace(uid, User{std::string(fields[0]), std::string(fields[5]), std::string(fields[6])});
  }
  TextFile group = read_text_file(roots.etc + "/group", 8 << 20);
  for (std::string_view line : split_lines(group.text)) {
    auto fields = split_colons(line);
    // A group line needs name, password, gid and member list. The members stay as one comma
    // string, split only by is_member.
    if (fields.size() < 4) continue;
    unsigned gid = static_cast<unsigned>(std::strtoul(std::string(fields[2]).c_str(), nullptr, 10));
    groups_.emplace(gid, std::string(fields[0]));
    group_members_.emplace(std::string(fields[0]), std::string(fields[3]));
    group_ids_.emplace(std::string(fields[0]), gid);
  }
}

std::string UserNames::user(unsigned uid) const {
  auto it = users_.find(uid);
  return it != users_.end() ? it->second.name : std::to_string(uid);
}

std::string UserNames::group(unsigned gid) const {
  auto it = groups_.find(gid);
  return it != groups_.end() ? it->second : std::to_string(gid);
}

bool UserNames::is_member(const std::string& group_name, const std::string& user_name) const {
  auto it = group_members_.find(group_name);
  if (it == group_members_.end()) return false;
  std::string_view members = it->second;
  // Names compare whole, so "al" does not match "alice", and an empty list matches no one.
  while (!members.empty()) {
    auto comma = members.find(',');
    if (members.substr(0, comma) == user_name) return true;
    if (comma == std::string_view::npos) break;
    members.remove_prefix(comma + 1);
  }
  return false;
}

bool UserNames::has_group(const std::string& name) const { return group_ids_.count(name) != 0; }

unsigned UserNames::gid_of(const std::string& name) const {
  auto it = group_ids_.find(name);
  return it != group_ids_.end() ? it->second : ~0u;
}

std::string UserNames::home_of(unsigned uid) const {
  auto it = users_.find(uid);
  return it != users_.end() ? it->second.home : std::string();
}

std::string UserNames::shell_of(unsigned uid) const {
  auto it = users_.find(uid);
  return it != users_.end() ? it->second.shell : std::string();
}

}  // namespace cmd_standin
