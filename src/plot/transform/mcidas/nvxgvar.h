#pragma once
// Navigation of the three-axis GOES satellites ("GVAR" blocks): the
// orbit-and-attitude set evaluated at the image time, then each point
// through the instrument's elevation and scan angles.
#include <array>
#include <span>

namespace broma {

using GvarMatrix = std::array<std::array<double, 3>, 3>;  // [row][column]

struct GvarGvrCom {
  int itype = 1;  // 1 latitude/longitude, 2 Cartesian
  int instr = 1;  // 1 imager, 2 sounder
  double sublat = 0, sublon = 0;  // radians, longitude east positive
};

// Earth model; "HGT " raises it.
struct GvarRadCom {
  double aec = 0, ferc = 0, aebe2c = 0, aebe3c = 0, aebe4c = 0;
};

struct GvarSavCom {
  GvarMatrix b{};  // orbit frame to earth-fixed
  double dr = 0;   // orbit radius less the nominal 42164.365 km
  double phi = 0;  // geocentric latitude of the sub-satellite point
};

struct GvarElComm {
  std::array<double, 3> xs{};  // satellite position, equatorial radii
  GvarMatrix bt{};             // instrument frame to earth-fixed
  double q3 = 0;
  double pitch = 0, roll = 0, yaw = 0;
  float pma = 0, rma = 0;
};

// Instrument constants: index 0 imager, 1 sounder.
struct GvarInstCo {
  std::array<int, 2> incmax{};
  std::array<float, 2> elvmax{}, scnmax{}, elvinc{}, scninc{}, elvln{}, scnpx{};
};

extern GvarGvrCom gvrcom;
extern GvarRadCom radcom;
extern GvarSavCom savcom;
extern GvarElComm elcomm;
extern GvarInstCo instco;

inline constexpr int kGvarBlockWords = 640;

// The block with its real parameters turned into reals, by word number
// (index 0 unused); other words keep their integer value.
using GvarRealCopy = std::array<float, kGvarBlockWords + 1>;
GvarRealCopy gvar_real_copy(std::span<const int> iparms);

// The module's entries gvrini_, gvrsae_, gvreas_ and gvropt_ are declared
// with the dispatch (nvx.h). gvrini_ refuses a block of another type, an
// instrument other than imager or sounder, or attitude series reaching past
// the block; every call first restores the standard earth.

void setcon_(int instr, int nadnsc, int nadnsi, int nadewc, int nadewi);
double timex_(int ny, int nd, int nh, int nm, double s);
double time50_(std::span<const int> i);
double gatt_(int k0, const GvarRealCopy& rparms, std::span<const int> iparms, double wa, double te);
GvarMatrix inst2e_(double r, double p, double y, const GvarMatrix& a);

double evln_(int instr, double rline);
double scpx_(int instr, double pix);
void evsc2l_(int instr, double elev, double scan, double& rl, double& rp);
void lpoint_(double alpha, double zeta, double& rlat, double& rlon, int& ierr);
void gpoint_(double rlat, double rlon, double& alf, double& gam, int& ierr);

// Satellite zenith, sun zenith and relative azimuth in degrees at a point
// (longitude west positive) for the sun's hour angle and declination.
void gvrang_(int jday, int jtime, float xlat, float xlon, float gha, float dec, float& satang,
             float& sunang, float& relang);

void reset_gvar_state();

}  // namespace broma
