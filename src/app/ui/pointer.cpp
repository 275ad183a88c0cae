#include "app/ui/pointer.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/pages/paramarea.h"
#include "app/pages/parcel_restore.h"
#include "app/render/annotations.h"
#include "app/render/draw.h"
#include "app/render/hodo.h"
#include "app/render/layout.h"
#include "app/render/skewt.h"
#include "app/ui/display_state.h"
#include "app/ui/pending.h"
#include "app/ui/startup.h"

namespace broma {

RubberBand rbdata;

void expose_overlays(Widget, XtPointer, XtPointer) { copytodisplay(); }

void resize_callback(Widget w, XtPointer, XtPointer) {
  Dimension width = 0, height = 0;
  if (w) XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  layout_display(width, height);
}

void layout_display(unsigned short width, unsigned short height) {
  const int s = (static_cast<int>(width) - 50) / 2;
  skv.left = 30;
  skv.top = 25;
  skv.right = static_cast<short>(30 + s);
  skv.bottom = static_cast<short>(25 + s);
  hov.left = static_cast<short>(s + 190);
  hov.top = 25;
  hov.right = static_cast<short>(2 * s + 40);
  hov.bottom = static_cast<short>(s - 95);
  resize_canvas(width, height);
  setcliprgn(1, 1, static_cast<short>(xwdth), static_cast<short>(xhght));
  setcolor(0);
  rectangle(1, 0, 0, static_cast<short>(xwdth), static_cast<short>(xhght));
  draw_skewt();
  draw_hodo();
  clear_paramarea();
  pagenum = 1;
  // Without a sounding the window shows the new pixmap at its next expose.
  if (numlvl <= 0) return;
  const short type = static_cast<short>(current_parcel);
  define_parcel(type, restore_layer_value(type, RestoreForm::kTable));
  show_parcel();
  trace_dcape();
  show_page(pagenum);
}

void position_cursor(Widget, XtPointer, XEvent*, Boolean*) { ui_pending("position_cursor"); }
void update_pointer(Widget, XtPointer, XEvent*, Boolean*) { ui_pending("update_pointer"); }
void redraw_sounding(Widget, XtPointer, XEvent*, Boolean*) { ui_pending("redraw_sounding"); }
void pointer_update(Widget, XtPointer, XEvent*, Boolean*) { ui_pending("pointer_update"); }

void keyboard_press(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (!event || event->type != KeyPress) return;
  char text[32] = {};
  KeySym sym = NoSymbol;
  XLookupString(&event->xkey, text, static_cast<int>(sizeof text) - 1, &sym, nullptr);
  if (sym == XK_equal)
    AdvanceFrame();
  else if (sym == XK_minus)
    BackFrame();
  if (w) XFlush(XtDisplay(w));
}

void reset_pointer_state() { rbdata = RubberBand{}; }

}  // namespace broma
