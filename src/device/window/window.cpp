/*
 * Keeps the table of clip windows and the current window in the shared dvwndw, and forwards device
 * window requests to the driver.
 */
#include "device/window/window.h"

#include <algorithm>

#include "device/device.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

void dswndw(std::span<const int> jwleft, std::span<const int> jwbot, std::span<const int> jwrght,
            std::span<const int> jwtop, int& iret) {
  iret = 0;
  DvWndw& w = dvwndw;
  // The shortest span sets the count, so a window is stored only when all four edges are given.
  const std::size_t n = std::min({jwleft.size(), jwbot.size(), jwrght.size(), jwtop.size(),
                                  static_cast<std::size_t>(kClipWindows)});
  for (std::size_t i = 0; i < n; ++i) {
    w.iwleft[i] = jwleft[i];
    w.iwbot[i] = jwbot[i];
    w.iwrght[i] = jwrght[i];
    w.iwtop[i] = jwtop[i];
  }
}

void dsclip(int iwndw, int& iret) {
  iret = 0;
  if (iwndw < 1 || iwndw > kClipWindows) return;
  DvWndw& w = dvwndw;
  const auto i = static_cast<std::size_t>(iwndw - 1);
  // The edges are copied, so after dswndw changes a window, dsclip must be called again for it to
  // take effect.
  w.icleft = w.iwleft[i];
  w.icbot = w.iwbot[i];
  w.icrght = w.iwrght[i];
  w.ictop = w.iwtop[i];
}

void dslwin(std::string_view wname, int& ncurwn, int& iret) {
  iret = 0;
  hslwin(wname, ncurwn, iret);
}

void dsdatt(int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn,
            int& iret) {
  iret = 0;
  hsdatt(iunit, filnam, itype, xsize, ysize, ncurwn, iret);
}

}  // namespace broma
