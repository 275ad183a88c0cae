#include "plot/satellite/satellite.h"

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/access/status.h"

namespace broma {

void (*gsatmg_hook)(std::string_view imgnam, std::span<const int> area, std::span<const int> nav,
                    int ixlef, int iytop, int ixrit, int iybot, int& iret) = nullptr;

void gsatmg(std::string_view imgnam, std::span<const int> area, std::span<const int> nav,
            int ixlef, int iytop, int ixrit, int iybot, int& iret) {
  if (gsatmg_hook != nullptr) {
    gsatmg_hook(imgnam, area, nav, ixlef, iytop, ixrit, iybot, iret);
    return;
  }
  iret = kPlotNavRefused;
}

void reset_plot_satellite_state() { gsatmg_hook = nullptr; }

void gqsatn(std::span<char> navtyp, std::span<char> imgnam, int& iret) {
  iret = kPlotOk;
  if (pxydef.igmode != kPlotModeMap) {
    iret = kPlotBadMode;
    return;
  }
  if (!mxydef.mset || mxydef.mtype != 3) {
    iret = kPlotNoSatellite;
    return;
  }
  fassign(navtyp, satdef.nvtypa);
  fassign(imgnam, satdef.kmgnam);
}

}  // namespace broma
