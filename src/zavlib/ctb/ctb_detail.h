#pragma once
// Helpers shared by the table readers on terminated texts.
#include <algorithm>
#include <string_view>
#include <vector>

namespace broma::ctb_detail {

// The words of a line, separated by blanks and tabs.
inline std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> w;
  for (std::size_t b = line.find_first_not_of(" \t"); b != std::string_view::npos;) {
    const std::size_t e = std::min(line.find_first_of(" \t", b), line.size());
    w.push_back(line.substr(b, e - b));
    b = line.find_first_not_of(" \t", e);
  }
  return w;
}

}  // namespace broma::ctb_detail
