#pragma once
// Loading into the window: the current data type's sounding with its
// titles and status line and the redraw around it, and the archive load
// of a text sounding file.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include "app/ui/chooser.h"
#include "common/fixed_text.h"

namespace broma {

// Station of the last map pick or surface entry: the pick's whole first
// word, as long as a data type's station field holds.
extern FixedText<16> sta_id;
extern FixedText<256> raobsavefilename;  // the text view's default save name

// Status of load_sounding when nothing new is drawn: nothing to load, no
// data type, too few levels or an unknown type.
inline constexpr int LOAD_NOT_DRAWN = 1;

// Loads the current data type's file, selected time and station with the
// sounding type and redraws the display around the new sounding. 0 when it
// is drawn; the loader's status when it failed; else LOAD_NOT_DRAWN.
int load_sounding(int type);

// OK of the archive file dialog: reads the chosen text sounding file,
// draws it and writes it to the decoder's archive file. A file that cannot
// be read leaves the path, the display and the titles as they were.
void broma_load(Widget w, XtPointer client, XtPointer call);

// Empties the texts and the chooser's state.
void reset_loading_state();

}  // namespace broma
