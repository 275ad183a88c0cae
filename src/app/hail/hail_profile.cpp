#include "app/hail/hail_profile.h"

#include <charconv>
#include <string>

#include "app/hail/fortran_format.h"

namespace broma {

bool read_hail_profile_line(std::string_view line, HailLevel& level) {
  // File order: pressure, height, temperature, dew point, direction, speed.
  static constexpr int column_of_field[6] = {hp_pres, hp_hght, hp_temp, hp_dwpt, hp_drct, hp_sped};
  HailLevel out{};
  std::size_t i = 0;
  int field = 0;
  auto is_sep = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  while (field < 6) {
    while (i < line.size() && is_sep(line[i])) ++i;
    if (i == line.size()) return false;
    std::size_t j = i;
    while (j < line.size() && !is_sep(line[j])) ++j;
    std::string_view tok = line.substr(i, j - i);
    if (tok.front() == '+') tok.remove_prefix(1);
    float v = 0.0f;
    auto res = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    if (tok.empty() || res.ec != std::errc() || res.ptr != tok.data() + tok.size()) return false;
    out[static_cast<std::size_t>(column_of_field[field++])] = v;
    i = j;
  }
  out[hp_zero] = 0.0f;
  level = out;
  return true;
}

int read_hail_profile(std::FILE* f, std::span<HailLevel> table) {
  if (!f) return 0;
  std::string line;
  int n = 0;
  while (static_cast<std::size_t>(n) < table.size() && read_record(f, line)) {
    if (!read_hail_profile_line(line, table[static_cast<std::size_t>(n)])) break;
    ++n;
  }
  return n;
}

}  // namespace broma
