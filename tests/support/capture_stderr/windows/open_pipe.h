// A pipe as two C runtime file descriptors, read end first; its buffer holds
// a whole diagnostic, so the writer never waits for the reader.
#pragma once

#include <fcntl.h>
#include <io.h>

namespace zarnek::test_support {

inline int OpenPipe(int (&fds)[2]) { return _pipe(fds, 1 << 16, _O_BINARY); }

}  // namespace zarnek::test_support
