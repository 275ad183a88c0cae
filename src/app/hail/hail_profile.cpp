// Reading the hail model's profile file, one free-format level a line.
#include "app/hail/hail_profile.h"

#include <string>
#include <vector>

#include "app/hail/fortran_format.h"
#include "common/free_format.h"

namespace broma {

bool read_hail_profile_line(std::string_view line, HailLevel& level) {
  // File order: pressure, height, temperature, dew point, direction, speed.
  static constexpr int column_of_field[6] = {hp_pres, hp_hght, hp_temp, hp_dwpt, hp_drct, hp_sped};
  if (record_has_nul(line)) return false;
  std::vector<std::string_view> fields;
  split_free_fields(line, fields);
  if (fields.size() < 6) return false;
  HailLevel out{};
  for (std::size_t k = 0; k < 6; ++k)
    if (!read_free_real(fields[k], out[static_cast<std::size_t>(column_of_field[k])])) return false;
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
