/*
 * Makes a synthetic model data set whose values are simple formulas of grid position and pressure,
 * so a test can work out the expected number at a point. model_grid_desc samples model_value on
 * each level and model_surface_value near the ground, for each time, and write_model_grid saves
 * the result. model_column and model_row turn a longitude and latitude into the i and j those
 * formulas take.
 */
#include "support/model_grids.h"

#include <cmath>
#include <fstream>

#include "common/strformat.h"

namespace broma::test {

namespace {

// Vertical coordinate codes for the grid identifiers: surface, pressure and height.
constexpr int kNone = 0, kPres = 1, kHght = 3;

// Saturation vapour pressure in hPa for a temperature in Celsius; 0 gives 6.112.
float vapour(float tc) { return 6.112f * std::exp(17.67f * tc / (tc + 243.5f)); }

GridRecord record(const ModelGrid& m, const std::string& time, std::string parm, int level, int vcord,
                  std::vector<float> values) {
  GridRecord g;
  g.time1 = time;
  g.parm = std::move(parm);
  g.level1 = level;
  g.vcord = vcord;
  g.kx = m.kx;
  g.ky = m.ky;
  g.values = std::move(values);
  return g;
}

// Calls fn with positions counted from 1, i running fastest, the order GridRecord expects for its
// values.
template <class Fn>
std::vector<float> values_of(const ModelGrid& m, Fn fn) {
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(m.kx * m.ky));
  for (int j = 1; j <= m.ky; ++j)
    for (int i = 1; i <= m.kx; ++i) v.push_back(fn(static_cast<float>(i), static_cast<float>(j)));
  return v;
}

}  // namespace

std::vector<int> model_levels(const ModelGrid& m) {
  if (!m.levels.empty()) return m.levels;
  std::vector<int> l;
  // Gives 37 levels from 1000 to 100, and 50 makes 38.
  for (int p = 1000; p >= 100; p -= 25) l.push_back(p);
  l.push_back(50);
  return l;
}

// Linear from column 1 at lon1 to column kx at lon2, so the two longitudes must differ. Points
// outside are extrapolated, not clamped.
float model_column(const ModelGrid& m, float lon) {
  return 1.0f + (lon - m.lon1) * static_cast<float>(m.kx - 1) / (m.lon2 - m.lon1);
}

float model_row(const ModelGrid& m, float lat) {
  return 1.0f + (lat - m.lat1) * static_cast<float>(m.ky - 1) / (m.lat2 - m.lat1);
}

// Linear in i, j and p except for RELH. At i = j = 1 and p = 1000, TMPC is 28 - 0.15 - 0.3 =
// 27.55. An unknown parameter gives -9999.
float model_value(std::string_view parm, float i, float j, float p) {
  const float d = 1000.0f - p;
  const float t = 28.0f - 0.15f * i - 0.3f * j - 0.075f * d;
  const float td = 24.0f - 0.2f * i - 0.32f * j - 0.095f * d;
  if (parm == "HGHT") return 110.0f + 12.0f * i + 7.0f * j + 9.5f * d;
  if (parm == "TMPC") return t;
  if (parm == "DWPC") return td;
  if (parm == "TMPK") return t + 273.15f;
  // Derived from the same t and td as the other parameters, so a TMPK and RELH file describes the
  // same air as a TMPC and DWPC one.
  if (parm == "RELH") return 100.0f * vapour(td) / vapour(t);
  if (parm == "DRCT") return 170.0f + 1.5f * i + 2.0f * j + 0.1f * d;
  if (parm == "SPED") return 4.0f + 0.2f * i + 0.3f * j + 0.04f * d;
  if (parm == "OMEG") return -2.0f + 0.05f * i + 0.1f * j + 0.002f * p;
  return -9999.0f;
}

float model_surface_value(const ModelGrid& m, std::string_view parm, float i, float j) {
  if (parm == "PRES") return m.surface_pressure.value_or(-9999.0f);
  if (parm == "HGHT") return 300.0f + 2.0f * i + j;
  if (parm == "TMPC") return 30.0f - 0.1f * i - 0.1f * j;
  if (parm == "DWPC") return 20.0f - 0.1f * i;
  if (parm == "DRCT") return 200.0f + i;
  if (parm == "SPED") return 6.0f + 0.1f * j;
  return -9999.0f;
}

GridFileDesc model_grid_desc(const ModelGrid& m) {
  GridFileDesc f;
  f.nav = ced_nav(m.kx, m.ky, m.lat1, m.lon1, m.lat2, m.lon2);
  const std::vector<std::string> upper =
      m.tmpk_relh ? std::vector<std::string>{"HGHT", "TMPK", "RELH", "DRCT", "SPED", "OMEG"}
                  : std::vector<std::string>{"HGHT", "TMPC", "DWPC", "DRCT", "SPED", "OMEG"};
  for (const std::string& time : m.times) {
    for (int p : model_levels(m)) {
      for (const std::string& parm : upper) {
        // The grid is still written on this level, but filled with -9999, so only its values are
        // missing.
        const bool gone = m.no_temperature == p && (parm == "TMPC" || parm == "TMPK");
        f.grids.push_back(record(m, time, parm, p, kPres, values_of(m, [&](float i, float j) {
                                   return gone ? -9999.0f : model_value(parm, i, j, static_cast<float>(p));
                                 })));
      }
    }
    // Without a surface pressure the time gets no surface grids at all, including the 2 and 10
    // metre ones.
    if (!m.surface_pressure) continue;
    const auto sfc = [&](const std::string& parm) {
      return values_of(m, [&](float i, float j) { return model_surface_value(m, parm, i, j); });
    };
    f.grids.push_back(record(m, time, "PRES", 0, kNone, sfc("PRES")));
    f.grids.push_back(record(m, time, "HGHT", 0, kNone, sfc("HGHT")));
    f.grids.push_back(record(m, time, "TMPC", 2, kHght, sfc("TMPC")));
    f.grids.push_back(record(m, time, "DWPC", 2, kHght, sfc("DWPC")));
    f.grids.push_back(record(m, time, "DRCT", 10, kHght, sfc("DRCT")));
    f.grids.push_back(record(m, time, "SPED", 10, kHght, sfc("SPED")));
  }
  return f;
}

bool write_model_grid(const ModelGrid& m, const std::string& path) { return grid_file(model_grid_desc(m)).save(path); }

bool write_station_table(const std::vector<ModelStation>& stations, const std::string& path) {
  std::ofstream out(path);
  out << "! Model-point stations of a test.\n";
  // Stations are numbered upward from here in list order, so the numbers are unique within a
  // table.
  int number = 70000;
  for (const ModelStation& s : stations) {
    // Latitude and longitude are written in hundredths of a degree, rounded: 35.25 becomes 3525.
    // The column widths are fixed, so a longer id would shift the fields after it.
    out << strformat("%-8s %6d %-32s %-2s %-2s %5d %6d %5d %2d\n", s.id.c_str(), number++, "TEST POINT", "OK",
                     "US", static_cast<int>(std::lround(s.lat * 100.0f)), static_cast<int>(std::lround(s.lon * 100.0f)),
                     300, 0);
  }
  // False if the file could not be opened.
  return static_cast<bool>(out);
}

}  // namespace broma::test
