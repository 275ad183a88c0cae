#pragma once
// An open stdio stream owned by one object and closed when it is dropped.
#include <cstdio>
#include <memory>
#include <string>

namespace broma {

struct StdioCloser {
  void operator()(std::FILE* f) const noexcept {
    if (f) std::fclose(f);
  }
};
using StdioFile = std::unique_ptr<std::FILE, StdioCloser>;

// A stream on a regular file only (mode as fopen's, write: opened for
// writing too). The open does not block, as a FIFO's would until a writer
// came; a FIFO, a device or a directory is closed again and gives null.
StdioFile open_regular(const std::string& path, bool write, const char* mode);

}  // namespace broma
