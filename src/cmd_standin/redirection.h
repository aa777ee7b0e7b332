// ">" and ">>": the file that takes standard output, in the current folder.
#pragma once

#include <string>

namespace cmd_standin {

struct RedirectTarget {
  int fd = -1;
  int error = 0;  // errno when it could not be opened
};

// Creates or empties (or, with `append`, opens for appending) the file
// `name` in the folder open at `dir_fd`. A link is never followed, so the
// output always lands in that folder.
RedirectTarget open_redirect_target(int dir_fd, const std::string& name, bool append);

}  // namespace cmd_standin
