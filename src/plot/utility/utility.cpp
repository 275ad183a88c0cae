/*
 * Finds which way north points on the plot by transforming a map point and one slightly further
 * north, then turns a north-relative direction by that angle.
 */
#include "plot/utility/utility.h"

#include <array>
#include <cmath>

#include "common/missing.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/transform/gtrans.h"

namespace broma {

void gp_azdr_(float azim, float xm, float ym, float& dir, int& iret) {
  iret = PLOT_OK;
  int mode = 0;
  int ier = 0;
  gqmode(mode, ier);
  if (mode != 1) return;
  std::array<float, 2> x{xm, xm + 0.1f};
  std::array<float, 2> y{ym, ym};
  gtrans("M", "N", 2, x, y, x, y, ier);
  // Without an image there is no north to follow.
  for (int i = 0; i < 2; ++i) {
    if (ermiss(x[static_cast<std::size_t>(i)]) || ermiss(y[static_cast<std::size_t>(i)])) {
      dir = azim;
      return;
    }
  }
  const float delx = x[1] - x[0];
  const float dely = y[1] - y[0];
  if (delx == 0.0f && dely == 0.0f) {
    dir = 0.0f;
    return;
  }
  // With delx first, 0 is straight up and angles grow to the right, so equal positive steps give
  // 45; the sum is not folded, so 350 plus 45 gives 395.
  const float angle = static_cast<float>(std::atan2(delx, dely) * 57.295776f);
  dir = azim + angle;
}

}  // namespace broma
