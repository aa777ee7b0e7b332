// Files of the current folder that cmd reads or writes by name: the
// targets of ">" and ">>", and copy's sources and destination. The program
// runs with high rights in a folder others may write, so such a file is
// only ever a regular file right in that folder: a link is never followed,
// and a FIFO or device that someone planted under the name is never waited
// on and never read or written.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace cmd_standin {

// A name in the current folder itself: not empty, no path separator, not
// "." or "..".
bool is_plain_name(std::string_view name);

struct FolderFile {
  int fd = -1;
  int error = 0;  // errno when it could not be opened or is not a regular file
  struct stat info {};  // of the open descriptor
};

// Whether both are the same file, under whatever names they were opened.
bool same_file(const FolderFile& a, const FolderFile& b);

// Opens (creating it when missing) the regular file `name` of the folder
// open at `dir_fd` for writing, at its end with `append`. It is never
// emptied here, so that a file that is then refused keeps its contents.
FolderFile open_folder_file_for_writing(int dir_fd, const std::string& name, bool append);

// Opens the regular file `name` of the folder open at `dir_fd` for reading.
FolderFile open_folder_file_for_reading(int dir_fd, const std::string& name);

}  // namespace cmd_standin
