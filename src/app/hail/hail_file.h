#pragma once
// An open stdio stream of the hail model, closed when it is dropped.
#include <cstdio>
#include <memory>

namespace broma {

struct HailFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using HailFile = std::unique_ptr<std::FILE, HailFileCloser>;

}  // namespace broma
