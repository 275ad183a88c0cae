#pragma once
// An open stdio stream owned by one object and closed when it is dropped.
#include <cstdio>
#include <memory>

namespace broma {

struct StdioCloser {
  void operator()(std::FILE* f) const noexcept {
    if (f) std::fclose(f);
  }
};
using StdioFile = std::unique_ptr<std::FILE, StdioCloser>;

}  // namespace broma
