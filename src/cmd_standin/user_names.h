// User and group names from <etc>/passwd and <etc>/group, read once. The
// stand-in reads the files itself (not NSS) so tests can hand in their own.
#pragma once

#include <string>
#include <unordered_map>

#include "system_roots.h"

namespace cmd_standin {

class UserNames {
 public:
  explicit UserNames(const SystemRoots& roots);
  // The name, or the number when the file does not name it.
  std::string user(unsigned uid) const;
  std::string group(unsigned gid) const;
  // Members listed for a group in <etc>/group ("sudo:x:27:alice,bob").
  bool is_member(const std::string& group_name, const std::string& user_name) const;
  bool has_group(const std::string& name) const;
  unsigned gid_of(const std::string& name) const;
  std::string home_of(unsigned uid) const;
  std::string shell_of(unsigned uid) const;

 private:
  struct User {
    std::string name, home, shell;
  };
  std::unordered_map<unsigned, User> users_;
  std::unordered_map<unsigned, std::string> groups_;
  std::unordered_map<std::string, std::string> group_members_;  // name -> "a,b"
  std::unordered_map<std::string, unsigned> group_ids_;
};

}  // namespace cmd_standin
