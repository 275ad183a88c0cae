#pragma once
// The Mollweide module's records: the projection centre and scale in the
// image, and sin(theta) of the auxiliary angle for every whole latitude.
#include <array>

namespace broma {

struct MolCom {
  float xrow = 0, xcol = 0;  // image line and element of the centre
  float rpix = 0;            // image lines from the equator to a pole
  float xqlon = 0;           // central longitude, degrees, west positive
  int itype = 0;             // 1 latitude/longitude, 2 Cartesian
  int iwest = 0;             // 1 or negative, for the earth of llcart
};
extern MolCom molcom;

struct MolTable {
  std::array<float, 91> lattbl{};  // latitude 0 to 90 degrees
};
extern MolTable moltable;

}  // namespace broma
