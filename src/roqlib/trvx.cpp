/*
 * Starts the X driver and plotting package on a widget's display, then registers drawing areas as
 * plot windows. RoqTrvxInit comes first, and a failed driver start or colour bank ends it before
 * the other packages are started. RoqTrvxRgstr needs a realized widget.
 */
#include "roqlib/trvx.h"

#include <X11/Xlib.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <string>

#include "driver/active/xw/xw.h"
#include "roqlib/cursor.h"
#include "zavlib/er/er.h"
#include "zavlib/gg/gg.h"
#include "zavlib/ip/ip.h"

namespace broma {

namespace {

// The colour bank of the graphics colours; fails with its messages.
bool first_bank() {
  // Only these two statuses count as failure; any other lets the start go on.
  int iret = 0;
  xcaloc(0, iret);
  if (iret == XW_NO_CELLS) {
    int ier = 0;
    er_wmsg_("vudere", iret, "", ier);
    return false;
  }
  if (iret == XW_EMPTY_BANK) {
    std::fputs("Fatal Error: no graphic colors. Check zvq.\n", stdout);
    return false;
  }
  return true;
}

}  // namespace

int RoqTrvxInit(Widget w, int mode, void (*init_func)(int status)) {
  int iret = 0;
  xginit(w, iret);
  if (iret != 0) return ROQ_TRVX_FAILED;
  if (!first_bank()) return ROQ_TRVX_FAILED;
  int ier = 0;
  xscint(ier);
  bool respond = false;
  ip_init_(respond, ier);
  er_stat_(0, 1, true, ier);
  gg_init(mode, iret);
  if (init_func) {
    init_func(iret);
    if (iret != 0) return ROQ_TRVX_FAILED;
  }
  return ROQ_TRVX_OK;
}

void RoqTrvxRgstr(Widget w, std::string_view name, void (*rgstr_func)()) {
  // Nothing to register before the widget has its window.
  if (!XtWindow(w)) return;
  RoqCursor_setCursor(w, 0);
  // The driver and the plotting package must know the window by the same name, so both get this
  // cut copy: of 25 characters, the first 19 remain.
  const std::string window_name(name.substr(0, kRoqWindowName));
  Display* d = XtDisplay(w);
  const Window win = XtWindow(w);
  GC gc = XCreateGC(d, win, 0, nullptr);  // the driver keeps it with the window
  const int depth = DefaultDepth(d, DefaultScreen(d));
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  int ier = 0;
  xmotifw(win, window_name.c_str(), gc, width, height, depth, ier);
  gg_motf(window_name, ier);
  if (rgstr_func) rgstr_func();
}

}  // namespace broma
