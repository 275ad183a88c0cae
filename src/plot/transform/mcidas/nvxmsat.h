#pragma once
// The Meteosat module's records: image offsets and sub-satellite longitude
// from the block, and the ideal geostationary view.
#include <array>

namespace broma {

struct PolyXx {
  std::array<int, 3> ioff{};  // block words 4, 5, 6
  float sublon = 0;           // degrees, west positive
};

struct MetXxx {
  int ic = 0;  // 1 Cartesian, any other latitude/longitude
  float h = 35785.844f;
  float re = 6378.155f;
  float a = 0.0033670033f;
  float rp = 6378.155f / (1.0f + 0.0033670033f);
  float pi = 3.1415927f;
  float cdr = 3.1415927f / 180.0f;
  float crd = 180.0f / 3.1415927f;
  int lpsi2 = 1;
  float deltax = 0.0072f, deltay = 0.0072f;
  float rflon = 0;
};

extern PolyXx polyxx;
extern MetXxx metxxx;

}  // namespace broma
