// The complete redraw, the older switch between the skew-T and hodograph
// views, and the inset selectors.
#include "app/ui/redraw.h"

#include "app/core/parcel.h"
#include "app/pages/paramarea.h"
#include "app/render/annotations.h"
#include "app/render/draw.h"
#include "app/render/hodo.h"
#include "app/render/layout.h"
#include "app/render/side_graphs.h"
#include "app/render/skewt.h"
#include "app/state/display_state.h"

namespace broma {

void redraw_graph() {
  setcolor(colour::kBackground);
  rectangle(1, hov.left, hov.top, static_cast<short>(hov.left + 250), static_cast<short>(skv.top + 350));
  draw_skewt();
  // The parcel comes from lplvals as it stands, so a caller changing the parcel runs define_parcel
  // first, as pick_parcel_row does.
  trace_parcel(lplvals.pres, lplvals.temp, lplvals.dwpt);
  draw_hodo();
  clear_paramarea();
  show_page(pagenum);
  set_font(font::kFixedBold);
}

short switch_modes(short view) {
  setcolor(colour::kBackground);
  rectangle(0, 1, 1, static_cast<short>(skv.right + 10), static_cast<short>(skv.bottom + 10));
  if (view == 1) {
    // The choice stays in pagenum, so a later redraw_graph shows the same page.
    pagenum = (display_mode_left == kPanelWinter || display_mode_right == kPanelWinter) ? 5 : 1;
    clear_paramarea();
    draw_skewt();
    show_page(pagenum);
    drawing_mode = 0;
  } else {
    pagenum = 2;
    clear_paramarea();
    draw_hodo();
    show_page(2);
    drawing_mode = 1;
  }
  // Page one copies the pixmap itself; this copy also brings pages 2 and 5 to the window.
  copytodisplay();
  return drawing_mode;
}

void inset_options(short which) {
  // ho_mode runs 0, 1, 2, 3 and back to 0; a value outside that range also restarts at 0, and a
  // nonzero sk_mode becomes 0.
  if (which == 0)
    sk_mode = sk_mode == 0 ? 1 : 0;
  else
    ho_mode = (ho_mode >= 0 && ho_mode < 3) ? static_cast<short>(ho_mode + 1) : 0;
  redraw_graph();
}

}  // namespace broma
