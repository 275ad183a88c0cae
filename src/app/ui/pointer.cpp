// The drawing area's events: expose and resize, the rubber-band edit of the
// skew-T, the storm motion dragged on the hodograph with its mode buttons,
// the parcel table's rows, the pointer's read-outs and the frame keys.
#include "app/ui/pointer.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <cmath>
#include <cstdio>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/render/annotations.h"
#include "app/render/draw.h"
#include "app/render/hodo.h"
#include "app/render/layout.h"
#include "app/render/readout.h"
#include "app/ui/redraw.h"
#include "app/render/skewt.h"
#include "app/ui/control_panel.h"
#include "app/state/display_state.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/startup.h"
#include "common/trace.h"

namespace broma {

RubberBand rbdata;

void expose_overlays(Widget, XtPointer, XtPointer) { copytodisplay(); }

void resize_callback(Widget w, XtPointer, XtPointer) {
  Dimension width = 0, height = 0;
  if (w) XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  layout_display(width, height);
}

void layout_display(unsigned short width, unsigned short height) {
  layout_panels(width);
  resize_canvas(width, height);
  setcliprgn(1, 1, static_cast<short>(xwdth), static_cast<short>(xhght));
  setcolor(colour::kBackground);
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

namespace {

bool in_skewt(int x, int y) { return skv.left < x && x < skv.right && skv.top < y && y < skv.bottom; }
bool in_hodo(int x, int y) { return hov.left < x && x < hov.right && hov.top < y && y < hov.bottom; }

void flush(Widget w) {
  if (w) XFlush(XtDisplay(w));
}

// The drawing area's window, when there is one to draw or warp on.
bool have_window() { return draw_reg && XtIsRealized(draw_reg); }

// The band goes onto the window with the exclusive-or context: drawing it
// twice removes it.
void xor_band() {
  if (!have_window() || !rbdata.gc) return;
  XPoint pts[3] = {{rbdata.x1, rbdata.y1}, {rbdata.x2, rbdata.y2}, {rbdata.x3, rbdata.y3}};
  XDrawLines(XtDisplay(draw_reg), XtWindow(draw_reg), rbdata.gc, pts, 3, CoordModeOrigin);
}

void warp_pointer(short x, short y) {
  if (!have_window()) return;
  XWarpPointer(XtDisplay(draw_reg), None, XtWindow(draw_reg), 0, 0, 0, 0, x, y);
}

// The pixel of a column's value at a level.
void level_point(int level, int col, int pres, short& x, short& y) {
  const float p = sndg_value(level, pres);
  x = temp_to_pix(sndg_value(level, col), p);
  y = pres_to_pix(p);
}

// The column nearer the temperature under the pointer at pressure p
// (a tie goes to the dew point): 0 temperature, 1 dew point, -1 none.
int pick_column(float p, float t) {
  if (getParmIndex("TEMP") >= 0 && std::fabs(t - i_temp(p, 0)) < std::fabs(t - i_dwpt(p, 0))) return 0;
  return getParmIndex("DWPT") >= 0 ? 1 : -1;
}

// The band through the picked point and the same column's points at the
// levels below and above it; an end level's band ends at the point.
void record_band(short level, int col, int pres) {
  const float lp = sndg_value(level, pres);
  rbdata.level = level;
  rbdata.level_row = pres_to_pix(lp);
  rbdata.x2 = temp_to_pix(sndg_value(level, col), lp);
  rbdata.y2 = rbdata.level_row;
  const int top = sndg_levels() - 1;
  rbdata.x1 = rbdata.x3 = rbdata.x2;
  rbdata.y1 = rbdata.y3 = rbdata.y2;
  if (level > 0) level_point(level - 1, col, pres, rbdata.x1, rbdata.y1);
  if (level < top) level_point(level + 1, col, pres, rbdata.x3, rbdata.y3);
  rbdata.end_case = level == 0 ? 0 : (level == top ? 1 : 2);
}

// The start of a skew-T edit: the column nearer the pointer at the level
// nearest its pressure (a missing value there filled in), the pointer
// moved onto that point, and the band recorded.
void begin_skewt_edit(int x, int y) {
  if (rbdata.active) xor_band();
  rbdata.active = false;
  const int pres = getParmIndex("PRES");
  if (!sndg || pres < 0) return;
  float p = pix_to_pres(static_cast<short>(y));
  const float psfc = sndg_value(sfc(), pres);
  if (qc(psfc) && p > psfc) p = psfc;
  const int kind = pick_column(p, pix_to_temp(static_cast<short>(x), static_cast<short>(y)));
  if (kind < 0) return;
  const int col = getParmIndex(kind == 0 ? "TEMP" : "DWPT");
  const short level = grab_level(p);
  const float lp = sndg_value(level, pres);
  if (!qc(sndg_value(level, col))) sndg_store(level, col, kind == 0 ? i_temp(lp, 0) : i_dwpt(lp, 0));
  rbdata.kind = kind;
  record_band(level, col, pres);
  warp_pointer(rbdata.x2, rbdata.y2);
  rbdata.press_x = rbdata.last_x = x;
  rbdata.press_y = rbdata.last_y = y;
  rbdata.active = true;
}

// The hodograph's mode buttons in its top-left corner, by the height of the
// press below the box's top; -1 between the buttons.
short hodo_mode_button(int dy) {
  if (1 < dy && dy < 18) return kHodoNormal;
  if (19 < dy && dy < 36) return kHodoStormRelative;
  if (37 < dy && dy < 55) return kHodoMeanWind;
  return -1;
}

// The storm motion under the pointer, the user's for this sounding.
void storm_motion_to(int x, int y) {
  float dir = RMISSD, spd = RMISSD;
  pix_to_hodo(x, y, dir, spd);
  set_storm_motion(dir, spd);
  redraw_graph();
  hodo_cursor_data(static_cast<short>(x), static_cast<short>(y));
}

void press_in_hodo(int x, int y) {
  if (x < hov.left + 75 && y < hov.top + 56) {
    const short mode = hodo_mode_button(y - hov.top);
    if (mode >= 0) hodo_mode = mode;
    redraw_graph();
    return;
  }
  storm_motion_to(x, y);
}

// The rows of page one's parcel table, 14 pixels each, by the height of
// their top below the skew-T box; the pixels between rows pick nothing.
struct ParcelTableRow {
  int top;
  short type;
};
constexpr ParcelTableRow kParcelRows[] = {{43, 1}, {57, 4}, {71, 2}, {85, 3}, {99, 6}, {113, 5}};

// The parcel type of a row; 0 on the line between two rows.
short parcel_row_type(int dy) {
  for (const ParcelTableRow& r : kParcelRows)
    if (r.top < dy && dy < r.top + 14) return r.type;
  return 0;
}

bool in_parcel_table(int x, int y) {
  return skv.left + 5 < x && x < skv.left + 350 && skv.bottom + 43 < y && y < skv.bottom + 127;
}

void pick_parcel_row(int y) {
  short type = parcel_row_type(y - skv.bottom);
  if (type != 0)
    lplvals.type = type;
  else
    type = lplvals.type >= 1 && lplvals.type <= 6 ? lplvals.type : static_cast<short>(current_parcel);
  define_parcel(type, restore_layer_value(type, RestoreForm::kTable));
  current_parcel = type;
  redraw_graph();
}

// Button 3 shows or hides the data chooser (and hides the archive dialog).
void toggle_chooser() {
  if (load_broma && XtIsManaged(load_broma)) XtUnmanageChild(load_broma);
  if (!chooser_dialog)
    showdatachooser(0);
  else if (XtIsManaged(chooser_dialog))
    XtUnmanageChild(chooser_dialog);
  else
    XtManageChild(chooser_dialog);
}

// The drag keeps up with the pointer when it redraws for the newest motion
// in the queue only; the event then stands for that motion, so the read-out
// handler after this one sees it too.
void take_latest_motion(XEvent& event) {
  Display* dpy = event.xmotion.display;
  if (!dpy) return;
  XEvent next;
  while (XCheckTypedWindowEvent(dpy, event.xmotion.window, MotionNotify, &next)) event = next;
}

// The value under the pointer at the edited level, kept on its side of
// the other column.
void store_dragged_value(int x, int pres, int temp, int dwpt) {
  float v = pix_to_temp(static_cast<short>(x), rbdata.level_row);
  const float lp = sndg_value(rbdata.level, pres);
  if (rbdata.kind == 0) {
    const float td = i_dwpt(lp, 0);
    if (qc(td) && v < td) v = td;
  } else {
    const float t = i_temp(lp, 0);
    if (qc(t) && v > t) v = t;
  }
  sndg_store(rbdata.level, rbdata.kind == 0 ? temp : dwpt, v);
}

}  // namespace

void position_cursor(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (!event || event->type != ButtonPress) return;
  const int x = event->xbutton.x, y = event->xbutton.y;
  if (event->xbutton.button == Button3) {
    toggle_chooser();
    return;
  }
  if (event->xbutton.button != Button1 || !sounding_loaded()) return;
  if (in_skewt(x, y)) {
    begin_skewt_edit(x, y);
    rbdata.moved = false;
    return;
  }
  // Any other press ends an edit: its drag and release belong to no level.
  rbdata.active = false;
  if (in_hodo(x, y))
    press_in_hodo(x, y);
  else if (in_parcel_table(x, y))
    pick_parcel_row(y);
  else
    flush(w);
}

void update_pointer(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (!event || event->type != MotionNotify || !sounding_loaded()) return;
  if (in_hodo(event->xmotion.x, event->xmotion.y)) take_latest_motion(*event);
  const int x = event->xmotion.x, y = event->xmotion.y;
  if (in_skewt(x, y) && rbdata.active) {
    // The warp onto the picked point reports itself as a motion there.
    if (x != rbdata.x2) rbdata.moved = true;
    xor_band();
    rbdata.last_x = x;
    rbdata.last_y = y;
    rbdata.x2 = static_cast<short>(x);
    xor_band();
    skewt_cursor_data(static_cast<short>(x), rbdata.y2);
  } else if (in_hodo(x, y)) {
    storm_motion_to(x, y);
  }
  flush(w);
}

void redraw_sounding(Widget, XtPointer, XEvent* event, Boolean*) {
  if (!event || event->type != ButtonRelease || event->xbutton.button != Button1) return;
  const bool editing = rbdata.active, dragged = rbdata.moved;
  rbdata.active = false;
  rbdata.moved = false;
  if (!editing || !sounding_loaded()) return;
  const int pres = getParmIndex("PRES"), temp = getParmIndex("TEMP"), dwpt = getParmIndex("DWPT");
  if (pres < 0 || temp < 0 || dwpt < 0 || !in_skewt(event->xbutton.x, event->xbutton.y)) return;
  if (dragged) {
    xor_band();
    store_dragged_value(event->xbutton.x, pres, temp, dwpt);
    mark_sounding_edited();
  }
  rbdata.x1 = rbdata.y1 = rbdata.x2 = rbdata.y2 = rbdata.x3 = rbdata.y3 = 0;
  if (!dragged) return;
  trace_printf("\n lplvals.flag before redraw_graph in redraw_sounding  = %d\n", lplvals.type);
  redraw_graph();
}

void pointer_update(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (!event || event->type != MotionNotify) return;
  const int x = event->xmotion.x, y = event->xmotion.y;
  if (x < skv.left || x > hov.right) return;
  if (x < skv.right && skv.top < y && y < skv.bottom)
    skewt_cursor_data(static_cast<short>(x), static_cast<short>(y));
  else
    hodo_cursor_data(static_cast<short>(x), static_cast<short>(y));
  flush(w);
}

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
