#pragma once
// What the first member and the scan share.
#include <string>
#include <string_view>

namespace broma::de_detail {

// The text '*' covers in name under templt: the rest of the name when '*'
// ends the template, else as many characters as the name is longer than
// the template, plus one. Empty when the name is too short.
inline std::string star_word(std::string_view name, std::string_view templt) {
  const std::size_t star = templt.find('*');
  if (star == std::string_view::npos || star >= name.size()) return "";
  if (star + 1 == templt.size()) return std::string(name.substr(star));
  if (name.size() + 1 <= templt.size()) return "";
  return std::string(name.substr(star, name.size() - templt.size() + 1));
}

}  // namespace broma::de_detail
