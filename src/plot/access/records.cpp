#include "plot/access/records.h"

namespace broma {

PxyDef pxydef;
MxyDef mxydef;
GxyDef gxydef;
MtxDef mtxdef;
RotMgl rotmgl;
SatDef satdef;

void reset_plot_state() {
  pxydef = PxyDef{};
  mxydef = MxyDef{};
  gxydef = GxyDef{};
  mtxdef = MtxDef{};
  rotmgl = RotMgl{};
  satdef = SatDef{};
}

}  // namespace broma
