#include "zavlib/im/im_detail.h"

#include <array>
#include <cmath>

#include "gridlib/gr/gr_nav.h"
#include "plot/access/status.h"
#include "plot/map/map.h"
#include "zavlib/im/longitude.h"
#include "zavlib/in/imgdef.h"

namespace broma::im_detail {

float normal_lon(float lon) {
  std::array<float, 1> v{lon};
  int ier = 0;
  prnlon(1, v, ier);
  return v[0];
}

int set_image_map(const ImageMap& m, std::span<float> rnvblk) {
  int ier = 0;
  for (const float v : {m.lat1, m.lon1, m.lat2, m.lon2, m.a1, m.a2, m.a3}) {
    if (!std::isfinite(v)) return kPlotBadCorners;
  }
  gr_mnav_(m.proj, imgdef.imnpix, imgdef.imnlin, m.lat1, m.lon1, m.lat2, m.lon2, m.a1, m.a2, m.a3,
           true, rnvblk, ier);
  gsmprj(m.proj, m.a1, m.a2, m.a3, m.lat1, m.lon1, m.lat2, m.lon2, ier);
  return ier;
}

}  // namespace broma::im_detail
