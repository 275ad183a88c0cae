#pragma once
// The action buttons and entry fields of the main window. The actions are
// not built yet (they report through ui_pending); emptying the boundary
// field and setting the surface-time label are.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <string_view>

namespace broma {

void parcel_popup(Widget w, XtPointer client, XtPointer call);
void interp_data(Widget w, XtPointer client, XtPointer call);
void swap_sounding(Widget w, XtPointer client, XtPointer call);
void reset_graphic(Widget w, XtPointer client, XtPointer call);
void option_graphic(Widget w, XtPointer client, XtPointer call);
void view_textwin(Widget w, XtPointer client, XtPointer call);
void sars_process(Widget w, XtPointer client, XtPointer call);
void hail_process(Widget w, XtPointer client, XtPointer call);
void ship_process(Widget w, XtPointer client, XtPointer call);
void stp_process(Widget w, XtPointer client, XtPointer call);
void ebs_process(Widget w, XtPointer client, XtPointer call);
void winter_process(Widget w, XtPointer client, XtPointer call);
void fire_process(Widget w, XtPointer client, XtPointer call);
void bmj_process(Widget w, XtPointer client, XtPointer call);
void kf_process(Widget w, XtPointer client, XtPointer call);
void inset_toggle_process(Widget w, XtPointer client, XtPointer call);
void processuserdata(Widget w, XtPointer client, XtPointer call);
void processuserdatabndry(Widget w, XtPointer client, XtPointer call);

// Empties the boundary-motion field, when it exists.
void resetuserinput();
// The surface-time label shows a blank and text, when it exists.
void setsfctimelabel(std::string_view text);

}  // namespace broma
