// cmd's one-line answer to a call that failed, by its errno, for the
// commands that must say why a file could not be opened or written.
#pragma once

#include <string>

namespace cmd_standin {

std::string message_for_error(int error);

}  // namespace cmd_standin
