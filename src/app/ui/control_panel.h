#pragma once
// The action buttons and entry fields of the main window: resampling,
// swapping and resetting the sounding, the overlay, the text view, the
// panel buttons and the hail run, the slot they fill, and the operations no
// widget calls. The parcel dialog, the entry fields and the scheme buttons
// have headers of their own.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <string_view>

namespace broma {

extern short inset_previous;  // presses of "LEFT inset", modulo 2
extern int ncolors;           // colours get_colors allocated

void interp_data(Widget w, XtPointer client, XtPointer call);
// Exchanges the two soundings of the history (fewer: nothing).
void swap_sounding(Widget w, XtPointer client, XtPointer call);
// The sounding as loaded, hodograph mode 4, the entries emptied.
void reset_graphic(Widget w, XtPointer client, XtPointer call);
// The Bunkers storm motion and the current parcel anew, then the redraw;
// the arguments are not used.
void reset_options(int drawing, int page);
// The overlay of the previous sounding on or off; w is the button.
void option_graphic(Widget w, XtPointer client, XtPointer call);
void view_textwin(Widget w, XtPointer client, XtPointer call);
// The panel buttons: the slot inset_mode names gets the panel.
void sars_process(Widget w, XtPointer client, XtPointer call);
void ship_process(Widget w, XtPointer client, XtPointer call);
void stp_process(Widget w, XtPointer client, XtPointer call);
void ebs_process(Widget w, XtPointer client, XtPointer call);
void winter_process(Widget w, XtPointer client, XtPointer call);
void fire_process(Widget w, XtPointer client, XtPointer call);
// The hail model run into the slot inset_mode names.
void hail_process(Widget w, XtPointer client, XtPointer call);
// The hail run's shear input (1/s): the surface-based bulk shear (m/s) over
// the lower half of the storm, per metre of that half's top height. The
// storm reaches from the base of the effective inflow layer (the ground
// without one) to the current parcel's EL, or to 12 km when its CAPE is
// 100 J/kg or less; 0 when nothing can be computed.
float hail_shear_input();
// Switches the slot the panel buttons fill; w is the button.
void inset_toggle_process(Widget w, XtPointer client, XtPointer call);

// Empties the boundary-motion field, when it exists.
void resetuserinput();
// The surface-time label shows a blank and text, when it exists.
void setsfctimelabel(std::string_view text);

// A sounding counts as loaded for the actions when it has a temperature
// at 700 mb.
bool sounding_loaded();
// Defines the current parcel again with its type's layer value; false (and
// nothing done) when current_parcel is no parcel type.
bool redefine_current_parcel();

// Operations no widget calls: the side-graph switch, the skew-T/hodograph
// switch (w the button whose label follows), the next page, and the
// drawing colours allocated by name (0 on the first that fails).
void inset_graphic();
void tog_graph(Widget w, XtPointer client, XtPointer call);
void page_next();
int get_colors();

// inset_previous and ncolors back to 0.
void reset_control_panel_state();

}  // namespace broma
