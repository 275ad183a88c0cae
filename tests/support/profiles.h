#pragma once
// Small made-up soundings for drawing and page tests (rows in the columns of
// kObservedColumns, or kOmegaColumns).
#include <string_view>
#include <vector>

namespace broma::test {

using Rows = std::vector<std::vector<float>>;

// Moist and unstable with veering winds: a surface-based effective inflow
// layer. Heights start at base (m above sea level).
inline Rows veering_profile(float base = 100.0f) {
  Rows rows;
  const float p[] = {1000, 950, 900, 850, 800, 700, 600, 500, 400, 300, 200, 100};
  const float z[] = {0, 450, 900, 1380, 1880, 2950, 4150, 5550, 7200, 9200, 11850, 16300};
  const float t[] = {28, 24, 21, 18, 15, 8, -1, -11, -23, -38, -55, -65};
  const float d[] = {22, 20, 17, 13, 8, -2, -12, -25, -38, -50, -65, -80};
  const float dir[] = {140, 160, 190, 210, 225, 240, 250, 255, 260, 265, 270, 270};
  const float spd[] = {15, 30, 38, 40, 42, 45, 50, 55, 62, 70, 80, 40};
  for (int i = 0; i < 12; ++i) rows.push_back({p[i], base + z[i], t[i], d[i], dir[i], spd[i]});
  return rows;
}

// Cold and dry: no CAPE for any parcel, no effective layer.
inline Rows stable_profile() {
  Rows rows = veering_profile();
  const float t[] = {-2, -4, -5, -7, -9, -13, -20, -28, -38, -50, -60, -65};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i][2] = t[i];
    rows[i][3] = t[i] - 12.0f;
  }
  return rows;
}

inline constexpr std::string_view kOmegaColumns = "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG";

// Omega in mb/s as a column in Pa/s would give it, a hundred times too
// large: 0.9 sinking at the even levels, -0.5 x (level + 1) rising at the
// odd ones; 1000 to 300 mb.
inline Rows pascal_omega_profile() {
  Rows rows;
  for (int i = 0; i < 8; ++i)
    rows.push_back({1000.0f - 100 * i, 100.0f + 1000 * i, 20.0f - 7 * i, 10.0f - 7 * i, 270, 20,
                    i % 2 ? -0.5f * (i + 1) : 0.9f});
  return rows;
}

}  // namespace broma::test
