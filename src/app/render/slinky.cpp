#include "app/render/slinky.h"

#include <cstdio>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "app/pages/parcel_restore.h"

namespace broma {

void (*plot_vis_hook)() = nullptr;

void plot_vis() {
  if (plot_vis_hook) plot_vis_hook();
}

float bndry_ci(float rate, float) {
  PanelParcel keep(RestoreForm::kSecond);
  define_parcel(4, 100.0f);
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  const float lfc = qc(pcl.lfc_pres) ? agl(i_hght(pcl.lfc_pres, 0)) : -9999.0f;
  // No LFC, or no lift, gives no time.
  const int minutes = (qc(lfc) && rate > 0.0f) ? static_cast<int>(lfc / rate) : -9999;
  std::printf("\nminutes of lift to LFC = %d\n", minutes);
  keep.restore();
  return static_cast<float>(minutes);
}

void reset_slinky_state() { plot_vis_hook = nullptr; }

}  // namespace broma
