#pragma once
// What happens on the drawing area besides drawing: the expose and resize
// callbacks, the pointer handlers of the skew-T and hodograph edits, and
// the frame keys.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

namespace broma {

// The rubber band of a skew-T edit: two segments (x1, y1)-(x2, y2)-(x3, y3)
// drawn onto the window with an exclusive-or context.
struct RubberBand {
  int press_x = 0, press_y = 0;
  int last_x = 0, last_y = 0;
  GC gc = nullptr;
  short x1 = 0, y1 = 0;
  short x2 = 0, y2 = 0;
  short x3 = 0, y3 = 0;
  int kind = 0;      // 0 temperature, 1 dew point
  int end_case = 2;  // 0 lowest level, 1 highest, 2 any other
  short level_row = 0;
  short level = 0;
  // A press in the skew-T began an edit that no release or other press has
  // ended yet; only then do a drag and a release act on the level.
  bool active = false;
  // The pointer moved off the picked point since the press. A click (or a
  // tap whose release came before the warp) must leave the value alone.
  bool moved = false;
};
extern RubberBand rbdata;

// Copies the whole backing pixmap to the window, whatever was exposed.
void expose_overlays(Widget w, XtPointer client, XtPointer call);
// Lays the diagrams out for the drawing area's size, replaces the pixmap
// and draws everything again.
void resize_callback(Widget w, XtPointer client, XtPointer call);
// The same for a given size (the drawing area's width and height).
void layout_display(unsigned short width, unsigned short height);

// Button 1 on the skew-T starts an edit of the temperature or dew point
// nearest the pointer, on the hodograph sets the storm motion or the mode,
// on page one's parcel table picks the parcel; button 3 shows or hides the
// data chooser.
void position_cursor(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// A drag with button 1: the edit's rubber band follows the pointer, or the
// storm motion follows it on the hodograph.
void update_pointer(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// The release of button 1 stores the dragged value and redraws; after no
// drag it changes nothing.
void redraw_sounding(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// The read-outs that follow the pointer.
void pointer_update(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// "=" steps to the next time, "-" to the previous one.
void keyboard_press(Widget w, XtPointer client, XEvent* event, Boolean* go_on);

// rbdata back to its initial values.
void reset_pointer_state();

}  // namespace broma
