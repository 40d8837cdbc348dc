// A pipe as two file descriptors, read end first.
#pragma once

#include <unistd.h>

namespace zarnek::test_support {

inline int OpenPipe(int (&fds)[2]) { return pipe(fds); }

}  // namespace zarnek::test_support
