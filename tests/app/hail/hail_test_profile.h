#pragma once
// Profiles for the hail-model tests and benchmark: the levels of a
// fixed-width sounding list, and the profile file the model reads
// (pressure, height, temperature, dew point, direction, speed in m/s).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace broma::test {

struct HailTestLevel {
  float pres, hght, temp, dwpt, drct, sknt;
};

// Levels of a sounding list (PRES HGHT TEMP DWPT RELH MIXR DRCT SKNT ...,
// 7 characters each) that carry all six values, bottom up.
inline std::vector<HailTestLevel> read_sounding_list(const std::string& path) {
  std::vector<HailTestLevel> out;
  std::ifstream in(path);
  std::string line;
  auto field = [&](int k, float& v) {
    const std::size_t at = static_cast<std::size_t>(k) * 7;
    if (line.size() < at + 7) return false;
    const std::string f = line.substr(at, 7);
    if (f.find_first_not_of(' ') == std::string::npos) return false;
    char* end = nullptr;
    v = std::strtof(f.c_str(), &end);
    return end && end != f.c_str();
  };
  while (std::getline(in, line)) {
    HailTestLevel l{};
    if (field(0, l.pres) && field(1, l.hght) && field(2, l.temp) && field(3, l.dwpt) && field(6, l.drct) &&
        field(7, l.sknt))
      out.push_back(l);
  }
  return out;
}

// The profile file's text: one "%8.2f" field each with three blanks between,
// the speed in knots x 0.514.
inline std::string profile_text(const std::vector<HailTestLevel>& levels) {
  std::string out;
  char buf[128];
  for (const auto& l : levels) {
    std::snprintf(buf, sizeof buf, "%8.2f   %8.2f   %8.2f   %8.2f   %8.2f   %8.2f\n", l.pres, l.hght, l.temp, l.dwpt,
                  l.drct, l.sknt * 0.514f);
    out += buf;
  }
  return out;
}

// A smooth convective profile: surface temperature and dew point (C) at
// surface pressure psfc (mb), a lapse rate of lapse K/km up to the tropopause
// at 200 mb (isothermal above), dew-point depression growing upward; levels
// every dp mb up to 100 mb; wind veering and increasing with height.
inline std::vector<HailTestLevel> synthetic_levels(float tsfc, float tdsfc, float psfc = 965.0f, float lapse = 7.0f,
                                                   float dp = 25.0f, float hsfc = 350.0f) {
  std::vector<HailTestLevel> out;
  float h = hsfc;
  float t = tsfc;
  float p = psfc;
  while (p >= 100.0f) {
    const float dep = (tsfc - tdsfc) + 0.004f * (h - hsfc);
    HailTestLevel l{p, h, t, t - dep, 180.0f + std::fmin(90.0f, 0.01f * (h - hsfc)), 10.0f + 0.006f * (h - hsfc)};
    out.push_back(l);
    const float pn = p - dp;
    if (pn < 100.0f) break;
    const float dz = 287.04f * (t + 273.15f) / 9.80665f * std::log(p / pn);
    if (p > 200.0f) t -= lapse * dz / 1000.0f;
    h += dz;
    p = pn;
  }
  return out;
}

}  // namespace broma::test
