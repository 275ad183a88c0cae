/*
 * Reads fixed-width sounding lists and installs rows of values as the current sounding.
 * load_sounding_text and install_sounding both end in install, which fills a record, makes it
 * current and takes its level count from numlvl after xtnd_sndg. resampled reads the current
 * sounding through the interpolation calls and replaces it with the result. saturated_tropical
 * only computes a column and touches no shared state.
 */
#include "support/soundings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/core/profile.h"

namespace broma::test {

namespace {

constexpr std::size_t kWidth = 7;
// Positions in the text list of the columns we keep, in kObservedColumns order.
constexpr std::size_t kFileColumn[] = {0, 1, 2, 3, 6, 7};  // PRES HGHT TEMP DWPT DRCT SKNT

// The carriage return is stripped at the end so that lists with CRLF line ends read alike.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The trimmed field as a number; false when it is not one. Blank is missing.
bool parse_field(std::string_view line, std::size_t index, float& out) {
  // Field 6 covers characters 42 to 48. A line that ends before the field starts counts as blank
  // there, hence missing.
  const std::size_t start = index * kWidth;
  const std::string_view f = start < line.size() ? trim(line.substr(start, kWidth)) : std::string_view();
  if (f.empty()) {
    out = -9999.0f;
    return true;
  }
  const std::string text(f);
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  // The number must use up the whole field, so 12x is rejected instead of read as 12.
  return end == text.c_str() + text.size();
}

std::unique_ptr<Sounding> install(std::string_view columns, const std::vector<std::vector<float>>& rows,
                                  short data_type) {
  short count = 0;
  ParmNames names = defineParms(columns, count);
  // The level count is held in a short, hence the limit of 32767 rows.
  if (count <= 0 || rows.empty() || rows.size() > 32767) return nullptr;
  const short nlev = static_cast<short>(rows.size());
  std::unique_ptr<Sounding> s = newSounding(count, nlev);
  if (!s) return nullptr;
  s->names = std::move(names);
  s->nparms = count;
  s->data_type = data_type;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Values beyond the column count are dropped; a short row leaves its remaining cells as
    // newSounding made them.
    for (std::size_t j = 0; j < static_cast<std::size_t>(count) && j < rows[i].size(); ++j) {
      s->data[i][j] = rows[i][j];
      s->orig[i][j] = rows[i][j];
    }
  }
  changeGlobalSounding(s.get());
  xtnd_sndg();
  s->nlev = numlvl;
  s->nlev_orig = numlvl;
  return s;
}

}  // namespace

bool read_sounding_rows(const std::string& path, std::vector<std::vector<float>>& rows, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  rows.clear();
  std::ifstream in(path);
  if (!in) return fail("cannot open " + path);
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so an error names the line's place in the file.
    ++lineno;
    float pres;
    // Only a line that starts with a pressure is a level; the rest is title
    // and header.
    if (!parse_field(line, 0, pres) || pres == -9999.0f) continue;
    std::vector<float> row;
    for (std::size_t c : kFileColumn) {
      float v;
      // Once a line has a pressure, one bad field fails the whole read instead of dropping the
      // level.
      if (!parse_field(line, c, v)) return fail(path + ":" + std::to_string(lineno) + ": malformed field");
      row.push_back(v);
    }
    rows.push_back(std::move(row));
  }
  if (in.bad()) return fail("cannot read " + path);
  if (rows.empty()) return fail(path + ": no levels");
  return true;
}

std::unique_ptr<Sounding> load_sounding_text(const std::string& path, std::string* error) {
  std::vector<std::vector<float>> rows;
  if (!read_sounding_rows(path, rows, error)) return nullptr;
  return install(kObservedColumns, rows, 1);
}

std::unique_ptr<Sounding> install_sounding(std::string_view columns, const std::vector<std::vector<float>>& rows) {
  return install(columns, rows, -1);
}

// s must be the current sounding, because the values come from the global state and not from s.
// levels must be at least 2, as the spacing divides by levels - 1. From 1000 to 100 mb, three
// levels fall at 1000, about 316 and 100.
std::unique_ptr<Sounding> resampled(std::unique_ptr<Sounding> s, int levels) {
  const double lb = std::log(static_cast<double>(sndg_value(sfc(), getParmIndex("PRES"))));
  const double lt = std::log(static_cast<double>(top_pres()));
  std::vector<std::vector<float>> rows;
  for (int i = 0; i < levels; ++i) {
    const auto p = static_cast<float>(std::exp(lb + (lt - lb) * i / (levels - 1)));
    rows.push_back({p, i_hght(p, 0), i_temp(p, 0), i_dwpt(p, 0), i_wdir(p, 0), i_wspd(p, 0)});
  }
  // The old record goes only after all rows are interpolated from it, and before the new one is
  // installed, since destroying a record empties the current-sounding state.
  s.reset();
  return install_sounding(kObservedColumns, rows);
}

std::vector<ColumnLevel> saturated_tropical(int levels) {
  std::vector<ColumnLevel> out;
  float z = 20.0f, t = 28.0f, p_below = 1000.0f;
  for (int i = 0; i < levels; ++i) {
    const auto p = static_cast<float>(1000.0 * std::pow(0.1, static_cast<double>(i) / (levels - 1)));
    if (i > 0) {
      // The layer's thickness uses t before it is cooled, the temperature at the base. With 11
      // levels the first step goes from 1000 to about 794 mb: dz is about 2031 m and t falls from
      // 28 to about 16.8.
      const float dz = 29.29f * (t + 273.15f) * std::log(p_below / p);
      z += dz;
      t = std::max(t - 5.5f * dz / 1000.0f, -70.0f);
    }
    p_below = p;
    out.push_back({p, z, t});
  }
  return out;
}

}  // namespace broma::test
