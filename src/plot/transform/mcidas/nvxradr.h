#pragma once
// The radar module's record: a flat grid about the radar site.
namespace broma {

struct RadRom {
  float xrow = 0, xcol = 0;  // image line and element of the site
  float xlat = 0, xlon = 0;  // site, degrees, longitude west positive
  float xrot = 0;            // grid rotation, radians
  float xblat = 0;           // pixels per degree of latitude
  float xblon = 0;           // pixels per degree of longitude at the equator
  int itype = 2;             // 1 Cartesian, 2 latitude/longitude
};
extern RadRom radrom;

}  // namespace broma
