// The control panel's actions: resampling, swapping and resetting the
// sounding, the overlay, the text view, the panel buttons with the hail run,
// the inset and view toggles, the page step, and the drawing colours
// allocated by their X names.
#include "app/ui/control_panel.h"

#include <X11/Xlib.h>
#include <Xm/Label.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/hail/hail_driver.h"
#include "app/input/history.h"
#include "app/pages/analogs.h"
#include "app/pages/fire.h"
#include "app/pages/hail_panel.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/pages/ship_stats.h"
#include "app/pages/stp_stats.h"
#include "app/pages/winter.h"
#include "app/render/annotations.h"
#include "app/render/draw.h"
#include "app/render/hodo.h"
#include "app/ui/redraw.h"
#include "app/render/side_graphs.h"
#include "app/render/skewt.h"
#include "app/state/display_state.h"
#include "app/ui/main_window.h"
#include "app/state/raob_title.h"
#include "app/ui/textwin.h"
#include "common/strformat.h"

namespace broma {

// Carries out what the control panel's buttons ask for: it changes the sounding or a display
// setting, redraws what depends on it and copies the result to the screen. The actions share the
// display state, above all current_parcel, drawing_mode, pagenum and inset_mode. Several of them
// end in redefine_current_parcel, and the graph is redrawn only when that finds a parcel to
// define. swap_sounding also works on the sounding history, and get_colors fills the pixel table
// used for drawing.
short inset_previous = 0;
int ncolors = 0;

namespace {

// The label widget keeps its own copy of the string, so it can be freed right after being set. A
// null widget is skipped.
void set_label(Widget w, const char* text) {
  if (!w) return;
  XmString s = XmStringCreateLocalized(const_cast<char*>(text));
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

void flush_display() {
  if (toplevel) XFlush(XtDisplay(toplevel));
}

// The panel of a code drawn into its slot.
struct PanelButton {
  short code;
  void (*draw)();
};

// The code is stored before the panel is drawn, in the slot inset_mode selects: 0 is left,
// anything else right. The current parcel is defined again after the drawing and before the copy,
// so the screen gets the finished state.
void panel_action(const PanelButton& b) {
  (inset_mode == 0 ? display_mode_left : display_mode_right) = b.code;
  b.draw();
  if (redefine_current_parcel()) redraw_graph();
  copytodisplay();
}

}  // namespace

// Shear from the surface to the middle of a layer, divided by that height. The layer starts at
// p_bot, or at the ground without one, and ends at the parcel's equilibrium level if CAPE exceeds
// 100, else at 12000. From 0 to 12000 the middle is 6000; a shear of 40 kt is about 20.6 m/s,
// which gives about 0.0034. A middle at or below the ground, or an invalid shear, gives 0.
float hail_shear_input() {
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  const float el = hght_agl(pcl.el_pres);
  const float top = pcl.cape > 100.0f && qc(el) ? el : 12000.0f;
  const float base = p_bot >= 1.0f && qc(hght_agl(p_bot)) ? hght_agl(p_bot) : 0.0f;
  const float middle = base + 0.5f * (top - base);
  if (middle <= 0.0f) return 0.0f;
  const float mps = kt_to_mps(shear_kt(surface_pressure(), pres_agl(middle)));
  const float ebs = qc(mps) ? mps / middle : 0.0f;
  return std::isfinite(ebs) ? ebs : 0.0f;
}

namespace {

// A sounding element taken out of the history; null when there is none.
std::unique_ptr<Sounding> take_out(HistoryNode* e) {
  // Ownership passes from the history to the caller, who must add the sounding back or it is
  // destroyed.
  std::unique_ptr<Sounding> s;
  if (history_remove(&hist, e, s) != 0) return nullptr;
  return s;
}

// The colours of the drawing, by their X names (numbers 0 to 31).
constexpr std::array<const char*, 32> kColourNames = {
    "Black",      "bisque1",    "red",         "green",        "blue",       "yellow",       "cyan",
    "magenta",    "sienna3",    "sienna1",     "tan1",         "LightPink1", "IndianRed1",   "firebrick2",
    "red4",       "red3",       "OrangeRed2",  "DarkOrange1",  "orange3",    "gold1",        "yellow2",
    "chartreuse1", "green3",    "green4",      "DodgerBlue4",  "DodgerBlue1", "DeepSkyBlue2", "cyan2",
    "MediumPurple3", "purple2", "magenta4",    "white"};

}  // namespace

// Tests for a valid temperature at 700 hPa, so a sounding without one counts as not loaded.
bool sounding_loaded() { return qc(i_temp(700.0f, 0)) != 0; }

// Types outside 1 to 6 are left alone and give false, which callers take as "nothing to redraw".
bool redefine_current_parcel() {
  if (current_parcel < 1 || current_parcel > 6) return false;
  const short type = static_cast<short>(current_parcel);
  define_parcel(type, restore_layer_value(type, RestoreForm::kTable));
  return true;
}

void interp_data(Widget, XtPointer, XtPointer) {
  if (!sounding_loaded()) return;
  interp_sndg();
  if (redefine_current_parcel()) redraw_graph();
}

void swap_sounding(Widget, XtPointer, XtPointer) {
  if (history_size(&hist) < 2) return;
  std::unique_ptr<Sounding> newer = take_out(history_first(&hist));
  std::unique_ptr<Sounding> older = take_out(history_first(&hist));
  // Taken before the move below. Moving the unique_ptr changes the owner, not the address, so the
  // pointer stays good once the history holds the sounding.
  Sounding* now = older.get();
  // The older one goes in last, so it becomes the newest.
  if (history_add(&hist, std::move(newer)) != 0 || history_add(&hist, std::move(older)) != 0) return;
  changeGlobalSounding(now);
  // Both pairs are swapped with the sounding, so that raobtitle again names the current one before
  // the status line uses it.
  std::swap(raobtitle, raobtitle2);
  std::swap(raob_type, raob_type2);
  // The line still named the sounding loaded last.
  set_status_text(status, strformat("Swapped to %s", raobtitle.c_str()));
  storm_motion_for_current();
  if (drawing_mode != 0) {
    draw_hodo();
  } else {
    draw_skewt();
    if (numlvl > 0 && redefine_current_parcel()) {
      show_parcel();
      trace_dcape();
      draw_hodo();
    }
  }
  show_page(pagenum);
}

void reset_graphic(Widget, XtPointer, XtPointer) {
  if (!sounding_loaded()) return;
  hodo_mode = kHodoMeanWind;
  resetSoundingData();
  resetuserinput();
  setsfctimelabel("");
  reset_options(drawing_mode, pagenum);
  copytodisplay();
  flush_display();
}

// Both arguments are ignored; the storm motion and the parcel are reset the same way for every
// view and page.
void reset_options(int, int) {
  default_storm_motion();
  if (redefine_current_parcel()) redraw_graph();
}

void option_graphic(Widget w, XtPointer, XtPointer) {
  overlay_previous = overlay_previous == 0 ? 1 : 0;
  set_label(w, overlay_previous == 0 ? "Overlay: Off" : "Overlay: On");
  if (redefine_current_parcel()) redraw_graph();
}

void view_textwin(Widget, XtPointer, XtPointer) { showtextwin(toplevel); }

void sars_process(Widget, XtPointer, XtPointer) { panel_action({kPanelAnalogs, show_sars}); }
void ship_process(Widget, XtPointer, XtPointer) { panel_action({kPanelShipStats, show_ship_stats}); }
void stp_process(Widget, XtPointer, XtPointer) { panel_action({kPanelStpStats, show_stp_stats}); }
void ebs_process(Widget, XtPointer, XtPointer) { panel_action({kPanelEbsStats, show_ebs_stats}); }
void winter_process(Widget, XtPointer, XtPointer) { panel_action({kPanelWinter, show_winter_new}); }
void fire_process(Widget, XtPointer, XtPointer) { panel_action({kPanelFire, show_fire}); }

void hail_process(Widget, XtPointer, XtPointer) {
  (inset_mode == 0 ? display_mode_left : display_mode_right) = kPanelHail;
  // Does not go through panel_action, whose draw functions take no arguments: this panel needs the
  // block of the hail run, copied here into a local array.
  std::array<float, kHailBlockSize> block = kept_hail_run(hail_shear_input()).block;
  show_hail_new(block);
  copytodisplay();
}

void inset_toggle_process(Widget w, XtPointer, XtPointer) {
  // The first press gives 1 and the right inset. The next gives 2, which falls to the else branch
  // and returns to 0 and the left inset.
  if (++inset_previous == 1) {
    set_label(w, "RIGHT inset");
    inset_mode = 1;
  } else {
    inset_previous = 0;
    set_label(w, "LEFT inset");
    inset_mode = 0;
  }
}

void resetuserinput() {
  if (modifybox) XmTextFieldSetString(modifybox, const_cast<char*>(""));
}

void setsfctimelabel(std::string_view text) {
  if (!sfctimelabel) return;
  const std::string shown = " " + std::string(text);
  XmString s = XmStringCreateLocalized(const_cast<char*>(shown.c_str()));
  XtVaSetValues(sfctimelabel, XmNlabelString, s, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  XmStringFree(s);
}

void inset_graphic() {
  if (sounding_loaded()) inset_options(drawing_mode);
}

void tog_graph(Widget w, XtPointer, XtPointer) {
  drawing_mode = switch_modes(drawing_mode);
  // The label names the view the next press leads to, not the one on screen.
  set_label(w, drawing_mode != 0 ? "Skewt" : "Hodograph");
}

void page_next() {
  if (!sounding_loaded()) return;
  // After page 7 the count wraps to drawing_mode rather than always to 0, so the round starts at 0
  // or 1 depending on the view.
  if (++pagenum == 8) pagenum = drawing_mode;
  show_page(pagenum);
  copytodisplay();
}

// Stops at the first name that fails and returns 0, while ncolors keeps the number allocated so
// far: a failure at entry 5 leaves ncolors at 5. It has to run before the chooser is built, which
// takes its map background from pixels[0].
int get_colors() {
  ncolors = 0;
  if (!toplevel) return 0;
  Display* dpy = XtDisplay(toplevel);
  const Colormap cmap = DefaultColormap(dpy, DefaultScreen(dpy));
  for (std::size_t i = 0; i < kColourNames.size(); ++i) {
    XColor c{};
    if (!XParseColor(dpy, cmap, kColourNames[i], &c) || !XAllocColor(dpy, cmap, &c)) {
      std::fprintf(stderr, "Could not allocate color:  %s\n", kColourNames[i]);
      return 0;
    }
    pixels[i] = c.pixel;
    ++ncolors;
  }
  return ncolors;
}

void reset_control_panel_state() {
  inset_previous = 0;
  ncolors = 0;
}

}  // namespace broma
