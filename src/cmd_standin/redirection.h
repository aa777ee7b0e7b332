// ">" and ">>": the file that takes standard output, in the current folder.
#pragma once

#include <string>

#include "folder_file.h"

namespace cmd_standin {

// Creates or empties (or, with `append`, opens for appending) the regular
// file `name` in the folder open at `dir_fd`. A link, a folder, a FIFO or a
// device under that name is refused, untouched, so the output always lands
// in a file of that folder and the command never waits on a FIFO.
FolderFile open_redirect_target(int dir_fd, const std::string& name, bool append);

}  // namespace cmd_standin
