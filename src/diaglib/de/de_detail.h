#pragma once
// What the first member and the scan share, and the statistics of
// sorted member values.
#include <array>
#include <string>
#include <string_view>

#include "diaglib/de/de.h"

namespace broma::de_detail {

// The widths the first member and the scan both hold an entry to: the
// entry text, a member's name template and the cycle after "|".
inline constexpr std::size_t kEntryChars = 99;
inline constexpr std::size_t kTemplateChars = 48;
inline constexpr std::size_t kCycleChars = 20;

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

// The members' values at a point in ascending order, equal values in
// member order, each with its weight: the normalised weight expression's
// when one is in use, else the member's. False where a value is missing
// or the weight sum is missing or 0.
struct Ranked {
  int n = 0;
  std::array<float, kDeMaxMembers> value{}, weight{};
};
bool ranked_members(const DeKept& kept, std::size_t e, Ranked& out);

}  // namespace broma::de_detail
