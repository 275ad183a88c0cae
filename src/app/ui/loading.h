#pragma once
// Loading the current data type's sounding into the window: the load, its
// titles and status line, and the redraw around the new sounding. The data
// chooser and the archive load are not built yet (they report through
// ui_pending).
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include "common/fixed_text.h"

namespace broma {

extern Widget chooser_dialog;  // the data chooser; null until built
extern int set_chooser_visible;  // "Keep visible on load"
extern int set_singlestn_mode;   // "Lock station"
extern FixedText<5> sta_id;      // station of the last pick or surface entry
extern FixedText<256> raobsavefilename;  // the text view's default save name

// Loads the current data type's file, selected time and station with the
// sounding type and redraws the display around the new sounding. 0 when it
// is drawn; the loader's status when it failed; 1 when there is nothing to
// load, no data type, too few levels or an unknown type.
int load_sounding(int type);

// The data chooser for data type index (-1: the current one).
void showdatachooser(int index);
// OK of the archive file dialog: loads a text sounding file.
void broma_load(Widget w, XtPointer client, XtPointer call);

// Empties the texts, the toggles' states and the chooser.
void reset_loading_state();

}  // namespace broma
