#include <cmath>

#include "common/field.h"
#include "common/fmath.h"
#include "diaglib/dg/dg_geom.h"

namespace broma {
namespace {

constexpr float kHalfPi = 1.570796325f;
constexpr float kQuarterPi = 0.7853981625f;

// ln tan(pi/4 - a/2) for the northern cone, ln tan(pi/4 + a/2) for the
// southern one.
float log_tan(float a, bool south) { return flog(ftan(south ? kQuarterPi + a / 2.0f : kQuarterPi - a / 2.0f)); }

}  // namespace

void dg_cone(std::string_view gprj, float angr1, float angr3, float& ccone, int& iret) {
  iret = 0;
  ccone = 0.0f;
  const std::string_view name = fsig(gprj);
  if (name == "STR") {
    ccone = 1.0f;
    return;
  }
  const bool south = name == "SCC";
  if (name != "LCC" && !south) return;
  if (std::fabs(angr1 - angr3) < 1.0e-6f) {
    const float s = angr1 >= 0.0f ? 1.0f : -1.0f;
    ccone = fcos(kHalfPi - s * angr1);
    return;
  }
  const float n = (flog(fcos(angr1)) - flog(fcos(angr3))) / (log_tan(angr1, south) - log_tan(angr3, south));
  // An angle at a pole has no logarithm: no cone.
  ccone = std::isfinite(n) ? n : 0.0f;
}

}  // namespace broma
