/*
 * Lifts this process's soft open-descriptor limit to its hard limit when getrlimit succeeds and
 * the soft limit is lower.
 */
#include "open_file_limit.h"

#include <sys/resource.h>

namespace cmd_standin {

void raise_open_file_limit() {
  rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace cmd_standin
