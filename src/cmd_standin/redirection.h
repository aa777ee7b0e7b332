// ">" and ">>": the file that takes standard output, in the current folder.
#pragma once

#include <string>

#include "folder_file.h"

namespace cmd_standin {

// Creates or empties (or, with `append`, opens for appending) the regular
// file `name` in `folder`. A link, a folder, a FIFO, a device or a mount
// point under that name is refused, untouched, so the output always lands
// in a file of that folder and the command never waits on a FIFO or on a
// mount.
FolderFile open_redirect_target(const Folder& folder, const std::string& name, bool append);

}  // namespace cmd_standin
