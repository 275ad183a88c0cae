#pragma once
// GMS navigation: the orbit-and-attitude (OA) block of packed decimal
// numbers and the model of the spinning satellite between image line and
// element and latitude/longitude. Angles inside are radians, positions
// metres, times Modified Julian Dates.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace broma {

inline constexpr std::size_t kOaBytes = 2536;  // 634 words of the block

// Statuses of mgivsr (irtn).
inline constexpr int MG_OK = 0;
inline constexpr int MG_BAD_MODE = 1;
inline constexpr int MG_BAD_LATITUDE = 2;
inline constexpr int MG_LINE_OUTSIDE = 4;
inline constexpr int MG_ELEMENT_OUTSIDE = 5;
inline constexpr int MG_MISSES_EARTH = 6;
inline constexpr int MG_NOT_VISIBLE = 7;
inline constexpr int MG_NO_CONVERGENCE = 8;   // 20 rounds of the forward iteration
inline constexpr int MG_OUTSIDE_RECORDS = 9;  // scan time outside the orbit or attitude records

using Vec3 = std::array<double, 3>;

struct GmsNavCom {
  int navtype = 0;  // 1 Cartesian, 2 (or 0) latitude/longitude
};

struct Nav1 {
  float sublat = 0;  // degrees
  float sublon = 0;  // degrees east
};

// The decoded OA block; sensor m (1 visible, 2-4 infrared) at index m-1.
struct MMap1 {
  double dtims = 0;
  std::array<float, 4> reslin{}, reselm{}, rlic{}, relmfc{}, senssu{}, rline{}, relmnt{};
  std::array<float, 3> vmis{};
  std::array<float, 9> elmis{};  // (row, column) at (column-1)*3 + row-1
  double dspin = 0;              // rotations per minute
  std::array<std::array<double, 35>, 8> orbt1{};  // record i-1, value k-1
  std::array<std::array<double, 10>, 10> atit{};  // record i-1, value k-1

  bool operator==(const MMap1&) const = default;
  float& mis(int row, int col) { return elmis[static_cast<std::size_t>((col - 1) * 3 + row - 1)]; }
  float mis(int row, int col) const { return elmis[static_cast<std::size_t>((col - 1) * 3 + row - 1)]; }
};

extern GmsNavCom gmsnavcom;
extern Nav1 nav1;
extern MMap1 mmap1;

void reset_gms_state();

// One packed number of iword bytes (4 or 6; otherwise both 0): sign and
// magnitude, big-endian, divided by 10^ipos.
void sv0100(int iword, int ipos, std::span<const std::byte> c, float& r4dat, double& r8dat);
// An unsigned big-endian number of 2 or 4 bytes; otherwise 0.
void sv0110(int iword, std::span<const std::byte> c, int& i4dat);
// The packed forms back: the magnitude of value x 10^ipos truncated, the
// top bit set for a negative value; MG_DOES_NOT_FIT (nothing written) when
// it does not fit. encode_real8 leaves the scaled magnitude in r8dat and
// prints each byte it writes.
inline constexpr int MG_DOES_NOT_FIT = -1;
int encode_real4(float r4dat, int ipos, std::span<std::byte> c4);
int encode_real8(double& r8dat, int ipos, std::span<std::byte> c6);
// The integer part, less 1 for any negative x.
double ffloor(double x);

// Clears the block's members, then decodes the header, the attitude and
// the orbit records ("short" or "long" record offsets). Fields beyond the
// bytes given read as 0.
void decode_oa_block(std::span<const std::byte> cobat, std::string_view form);
// vmis and elmis back into bytes 63-110.
void encode_oa_block(std::span<std::byte> cobat);
// The 25 x 25 table of 4-byte entries: ismt(i, j, k) at
// (k-1)*625 + (j-1)*25 + i-1 (2500 values).
void sv0200(std::span<const std::byte> csmt, std::span<int> ismt);
// Corrects the misalignment by rdl lines and rdp elements of sensor 2 and
// rebuilds elmis; prints the new values.
void sv0400(float rdl, float rdp);

// lonlat(1) = sub-satellite latitude, lonlat(2) its longitude west positive.
void sublatlon(std::span<float> lonlat);

// Vector routines.
void mg1200(const Vec3& v, Vec3& u);
void mg1210(const Vec3& a, const Vec3& b, Vec3& c);
void mg1220(const Vec3& a, const Vec3& b, Vec3& d);
void mg1230(const Vec3& a, const Vec3& b, double& angle);
void mg1240(const Vec3& va, const Vec3& vh, const Vec3& vn, double dpai, double& azi);

// Satellite position, spin axis, sun direction and beta at rtim; false when
// rtim lies outside the orbit or the attitude records.
bool mg1100(double rtim, double cdr, Vec3& sat, Vec3& sp, Vec3& ss, double& beta);
// The orbit between records i and i+1 (1-based) at rtim; npa(r, c) at
// (c-1)*3 + r-1. orbtb is not read.
void mg1110(int i, double rtim, double cdr, std::span<const std::array<double, 35>> orbta,
            std::span<const std::array<double, 35>> orbtb, Vec3& sat, double& sitagt, double& sunalp,
            double& sundel, std::array<double, 9>& npa);

// imode 1..4: latitude/longitude (rlat, rlon degrees east, rhgt metres) to
// line rlin and element rpix of that sensor; -1..-4 the inverse. rinf(8):
// satellite zenith and azimuth, sun zenith and azimuth, sun-satellite
// angle (degrees), satellite distance (m), sun distance (km), glint angle
// (degrees); dsct the scan time.
void mgivsr(int imode, float& rpix, float& rlin, float& rlon, float& rlat, float rhgt,
            std::span<float> rinf, double& dsct, int& irtn);

}  // namespace broma
