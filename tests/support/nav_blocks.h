#pragma once
// Navigation blocks and area directories laid out as an AREA file holds
// them, for the navigation modules and the satellite set-up. Every word can
// be changed before use.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "plot/transform/mcidas/nvxgoes.h"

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

// GOES: a geostationary satellite over sub_lon_east at the orbit epoch
// (1999 day 100, 0 h; node and perigee 0, so the mean anomaly is its right
// ascension), inclination 0.1 degree, spin axis along the earth's axis,
// 8 sensors of 1821 scans and 15000 elements over 19.1 degrees each way,
// centre line 7284.5; the picture on the epoch's day at picture_time.
inline NavBlock goes_block(int picture_time = 120000, float sub_lon_east = -75.0f) {
  NavBlock b = nav_block("GOES");
  b[1] = 7 * 100000 + 99100;
  b[2] = picture_time;
  b[4] = 990410;
  b[6] = 4216417;
  b[8] = 100;
  b[9] = static_cast<int>(std::lround(raerac_(99100, 0, sub_lon_east) * 1000.0f));
  b[12] = 900000;
  b[14] = 72845000;
  b[15] = 600000;
  b[16] = 190600;
  b[17] = 801821;
  b[18] = 190600;
  b[19] = 15000;
  return b;
}

// A real parameter of a GVAR block (word n from 1), in ten-millionths.
inline void gvar_real(NavBlock& b, int n, double v) {
  b[static_cast<size_t>(n - 1)] = static_cast<int>(std::lround(v * 1e7));
}

// GVAR: a satellite over 75 W, orbit-and-attitude epoch 1998 day 100 0 h,
// image at 12 h that day, reference orbit and attitude zero; instrument 1
// imager, 2 sounder; image motion compensation on or off.
inline NavBlock gvar_block(int instr = 1, bool compensation = true) {
  NavBlock b = nav_block("GVAR");
  b[2] = compensation ? 0 : 128;
  b[12] = 0x19981000;
  b[367] = 98100;
  b[368] = 120000000;
  b[369] = instr;
  gvar_real(b, 6, -75.0 * 3.141592653589793 / 180.0);
  return b;
}

// A few orbit and attitude series terms of each kind: a longitude drift, an
// orbit-latitude wobble and roll, pitch and yaw with exponential, harmonic
// and monomial terms.
inline void add_gvar_series(NavBlock& b) {
  gvar_real(b, 19, 1e-4);
  gvar_real(b, 44, 2e-4);
  gvar_real(b, 53, 1e-4);
  gvar_real(b, 61, 7.27e-5);
  gvar_real(b, 63, 3e-5);
  b[63] = 50000;  // decay of the exponential, hundredths of a minute
  gvar_real(b, 65, 2e-5);
  b[65] = 2;
  gvar_real(b, 67, 1e-5);
  gvar_real(b, 68, 0.3);
  gvar_real(b, 69, -5e-6);
  gvar_real(b, 70, 1.1);
  b[96] = 1;
  b[97] = 1;
  b[98] = 2;
  gvar_real(b, 100, 1e-6);
  gvar_real(b, 101, 0.2);
  gvar_real(b, 102, 0.01);
  gvar_real(b, 132, -4e-5);
  gvar_real(b, 187, 6e-5);
  gvar_real(b, 260, 1e-6);
  gvar_real(b, 315, -2e-6);
}

}  // namespace broma::test
