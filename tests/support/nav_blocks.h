#pragma once
// Navigation blocks and area directories laid out as an AREA file holds
// them, for the navigation modules and the satellite set-up. Every word can
// be changed before use.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace broma::test {

using NavBlock = std::vector<int>;  // 640 words

// Four characters as the word that holds them in memory order.
inline int nav_word(std::string_view four) {
  char c[4] = {' ', ' ', ' ', ' '};
  std::memcpy(c, four.data(), four.size() < 4 ? four.size() : 4);
  int w = 0;
  std::memcpy(&w, c, 4);
  return w;
}

// Degrees as DDDMMSS (to the nearest second), with the sign.
inline int dddmmss(double deg) {
  const long s = std::lround(std::fabs(deg) * 3600.0);
  const long v = (s / 3600) * 10000 + ((s / 60) % 60) * 100 + s % 60;
  return static_cast<int>(deg < 0 ? -v : v);
}

inline NavBlock nav_block(std::string_view type) {
  NavBlock b(640, 0);
  b[0] = nav_word(type);
  return b;
}

// Meteosat: offsets (words 4-6) and the sub-satellite longitude, west
// positive.
inline NavBlock msat_block(int ioff1, int ioff2, int ioff3, double sublon_west) {
  NavBlock b = nav_block("MSAT");
  b[3] = ioff1;
  b[4] = ioff2;
  b[5] = ioff3;
  b[6] = dddmmss(sublon_west);
  return b;
}

inline NavBlock msg_block() { return nav_block("MSG "); }

// Radar: the site's image line and element and position (longitude west
// positive), pixel sizes in metres (element 0: as the line's) and the
// rotation in thousandths of a degree.
inline NavBlock radar_block(int row, int col, double lat, double lon_west, int line_m,
                            int rot_millideg = 0, int elem_m = 0) {
  NavBlock b = nav_block("RADR");
  b[1] = row;
  b[2] = col;
  b[3] = dddmmss(lat);
  b[4] = dddmmss(lon_west);
  b[5] = line_m;
  b[6] = rot_millideg;
  b[7] = elem_m;
  return b;
}

// Mollweide: centre line and element, lines from the equator to a pole
// (word 4), central longitude west positive, earth radius in metres.
inline NavBlock moll_block(int row, int col, int rpix, int qlon_west, int radius_m = 6371000) {
  NavBlock b = nav_block("MOLL");
  b[1] = row;
  b[2] = col;
  b[3] = rpix;
  b[4] = qlon_west;
  b[6] = radius_m;
  return b;
}

// An area directory: the image line and element of the file's first pixel
// (words 6 and 7) and the line and element resolutions (words 12 and 13).
inline std::vector<int> area_directory(int line0, int elem0, int yres, int xres) {
  std::vector<int> a(64, 0);
  a[5] = line0;
  a[6] = elem0;
  a[11] = yres;
  a[12] = xres;
  return a;
}

}  // namespace broma::test
