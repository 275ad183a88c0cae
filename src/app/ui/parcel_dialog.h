#pragma once
// The parcel dialog of the "Parcel" button: five parcel toggles and the
// three fields of the most-unstable depth, the mixed-layer depth and the
// user level.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <string_view>

namespace broma {

extern Widget mu_text;            // most-unstable depth field
extern Widget mml_text;           // mixed-layer depth field
extern Widget user_defined_text;  // user level field

// Shows the dialog (made on first use under w, the button).
void parcel_popup(Widget w, XtPointer client, XtPointer call);
// A parcel toggle (client: its index 0-4) that became set hides the dialog
// and makes index + 1 the current parcel.
void Toggle_Callback(Widget w, XtPointer client, XtPointer call);
// The fields store their number; an empty field stores 300, 100 and 850.
void set_mu_level(Widget w, XtPointer client, XtPointer call);
void set_mml_level(Widget w, XtPointer client, XtPointer call);
void set_user_level(Widget w, XtPointer client, XtPointer call);
// "CANCEL": hides the dialog (client).
void parcel_cancel_cb(Widget w, XtPointer client, XtPointer call);

// The value a field's text gives: its leading number, or fallback when the
// text is empty; value unchanged when it does not read.
float level_from_text(std::string_view text, float value, float fallback);

// Forgets the dialog (the window's teardown destroys the widgets).
void reset_parcel_dialog_state();

}  // namespace broma
