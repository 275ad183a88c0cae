/*
 * Holds the one instance of each plotting record. current_window_state maps ncurwn 1 to 5 onto
 * entries 0 to 4; reset_plot_state assigns default-built records, which leaves ncurwn at 0, so the
 * lookup then returns null.
 */
#include "plot/access/records.h"

namespace broma {

DevReq devreq;
DevSet devset;
SxyDef sxydef;
DxyDef dxydef;
NxyDef nxydef;
VxyDef vxydef;
LxyDef lxydef;
PxyDef pxydef;
MxyDef mxydef;
GxyDef gxydef;
MtxDef mtxdef;
RotMgl rotmgl;
SatDef satdef;
DevWin devwin;
GtBuff gtbuff;

DevWinEntry* current_window_state() {
  const int n = devwin.ncurwn;
  if (n < 1 || n > kPlotWindows) return nullptr;
  return &devwin.w[static_cast<std::size_t>(n - 1)];
}

void reset_plot_state() {
  devreq = DevReq{};
  devset = DevSet{};
  sxydef = SxyDef{};
  dxydef = DxyDef{};
  nxydef = NxyDef{};
  vxydef = VxyDef{};
  lxydef = LxyDef{};
  pxydef = PxyDef{};
  mxydef = MxyDef{};
  gxydef = GxyDef{};
  mtxdef = MtxDef{};
  rotmgl = RotMgl{};
  satdef = SatDef{};
  devwin = DevWin{};
}

}  // namespace broma
