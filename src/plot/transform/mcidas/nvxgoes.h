#pragma once
// Navigation of the spin-stabilised GOES satellites ("GOES" blocks): a
// Kepler orbit, the spin axis, the spin period and the scan geometry, with
// small attitude corrections and an element drift.
#include <span>

namespace broma {

struct GoesNvUnit {
  int llsw = 0;  // 0 latitude/longitude, 1 Cartesian
};

// Values taken from the block.
struct GoesNavCom {
  int navday = 0;  // picture date YYDDD
  int lintot = 0;  // sensors * 100000 + scan lines
  float deglin = 0;
  int ieltot = 0;
  float degele = 0;
  float spinra = 0;  // spin period, ms
  int ietimy = 0;    // after set-up: time of perigee passage, YYDDD and HHMMSS
  int ietimh = 0;
  float semima = 0, oeccen = 0, orbinc = 0, perhel = 0, asnode = 0;
  float declin = 0, rascen = 0;
  float piclin = 0;
  float pitch = 0, yaw = 0, roll = 0;
  float skew = 0;
};

// Scan timing: two reference scans and their times (hours).
struct GoesVasCom {
  float scan1 = 0, time1 = 0, scan2 = 0, time2 = 0;
};

// Derived values; angles in radians.
struct GoesNavIni {
  float emega = 0, ab = 0, asq = 0, bsq = 0, r = 0, rsq = 0, rdpdg = 0;
  int numsen = 0;
  float totlin = 0, radlin = 0, totele = 0, radele = 0, picele = 0;
  float cpitch = 0, cyaw = 0, croll = 0, pskew = 0;
  float rfact = 0, roasin = 0, tmpscl = 0;
  float b11 = 0, b12 = 0, b13 = 0, b21 = 0, b22 = 0, b23 = 0, b31 = 0, b32 = 0, b33 = 0;
  float gamma = 0, gamdot = 0;
  float rotm11 = 0, rotm13 = 0, rotm21 = 0, rotm23 = 0, rotm31 = 0, rotm33 = 0;
  float pictim = 0;
  float xref = 0;
};

extern GoesNvUnit goes_nvunit;
extern GoesNavCom goes_navcom;
extern GoesVasCom goes_vascom;
extern GoesNavIni goes_navini;

// The module's entries gosini_, gossae_, goseas_ and gosopt_ are declared
// with the dispatch (nvx.h).

// YYMMDD to YYDDD.
int icon1_(int yymmdd);

// Moves the epoch (YYDDD, HHMMSS) from the mean anomaly back to perigee.
void epoch_(int& ietimy, int& ietimh, float semima, float oeccen, float xmeana);

// Right ascension (degrees, 0 to 360) of east longitude rae at a time, and
// the inverse.
float raerac_(int iyrdy, int ihms, float rae);
float racrae_(int iyrdy, int ihms, float rac);

// Satellite position in the celestial frame (km) at samtim hours of the
// picture day.
void satvec_(float samtim, float& x, float& y, float& z);

// Satellite position in the earth-fixed frame (km) at HHMMSS of the
// picture day; inorb 0 asks for a new orbit set-up and is set to 1.
void satpos_(int& inorb, int ntime, float& x, float& y, float& z);

void reset_goes_state();

}  // namespace broma
