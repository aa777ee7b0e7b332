// Walks that keep one folder open for each level of depth (tree, chkdsk)
// raise the number of descriptors this process may hold to the most it is
// allowed, so that a deep chain of folders does not run out of them early.
#pragma once

namespace cmd_standin {

void raise_open_file_limit();

}  // namespace cmd_standin
