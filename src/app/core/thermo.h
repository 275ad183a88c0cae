#pragma once
// Point functions of moist air and wind. Pure: an invalid input gives -9999.
// Formulas run in double on float inputs; named intermediates round through
// float variables, so results match the 32-bit reference to the bit.
#include <string>
#include <string_view>

#include "common/missing.h"

namespace broma {

// 1 when -998 <= value <= 200000.
inline int qc(float value) { return (value >= -998.0f && value <= 200000.0f) ? 1 : 0; }
// The value with the given decimals followed by unit ("M" when missing),
// in one shared 40-byte buffer that the next call overwrites. A negative
// number of decimals counts as 0.
const char* qc2(std::string_view unit, int decimals, float value);

float ctof(float value);
float ftoc(float value);
float mtof(float value);
float ftom(float value);
float kt_to_mps(float value);
// Decimal text of value in buf (the base is ignored); returns buf.
std::string& itoa(int value, std::string& buf, int base);

float theta(float p, float t, float p2);
float thalvl(float thta, float t);
float lcltemp(float t, float td);
void drylift(float& p2, float& t2, float p, float t, float td);
float vappres(float t);
float mixratio(float p, float t);
float temp_at_mixrat(float w, float p);
float wobf(float t);
float satlft(float p, float thm);
float wetlift(float p, float t, float p2);
// The 1000-mb temperature of the moist adiabat wetlift follows from (p, t):
// wetlift(p, t, p2) is satlft(p2, wetlift_thm(p, t)), for lifting one point
// to many pressures.
float wetlift_thm(float p, float t);
// What lifting along moist adiabats takes of one pressure, worked out once
// for lifting many parcels through the same pressures; the forms below give
// bit for bit what theta, wetlift_thm and satlft give at that pressure.
struct LiftPressure {
  float p = RMISSD;
  float pwrp = 0.0f;     // (p / 1000)^0.28571428 in 32 bits
  double to_1000 = 0.0;  // (1000 / p)^0.28571428
};
LiftPressure lift_pressure(float p);
// theta(at.p, t, 1000).
float theta_1000(const LiftPressure& at, float t);
// wetlift_thm(from.p, t).
float wetlift_thm(const LiftPressure& from, float t);
// wetlift_thm(p, t) for a valid p and t whose theta(p, t, 1000) is th.
float wetlift_thm_of_theta(float th, float t);
// satlft(at.p, thm), given wobf(thm).
float satlft(const LiftPressure& at, float thm, float wobf_thm);
// satlft(p, thm), given wobf(thm), for a pressure met once.
float satlft(float p, float thm, float wobf_thm);

float lifted(float p, float t, float td, float p2);
float wetbulb(float p, float t, float td);
float thetaw(float p, float t, float td);
float thetae(float p, float t, float td);
float virtemp(float p, float t, float td);

float ucomp(float wdir, float wspd);
float vcomp(float wdir, float wspd);
float angle(float u, float v);
float speed(float u, float v);

}  // namespace broma
