#pragma once
// The complete redraw every control-panel action and pointer edit ends
// with, the older switch between the skew-T and the hodograph view, and the
// inset selectors. They sit above the diagrams and the pages because they
// draw both.
namespace broma {

// Skew-T, parcel trace, hodograph, then the parameter area and the current
// page, all into the pixmap; page one copies it to the window. Leaves
// font 2.
void redraw_graph();

// View 1: the skew-T with page 5 (a slot shows the winter panel) or page 1;
// any other view: the hodograph with page 2. Returns the new drawing_mode
// (0 skew-T, 1 hodograph).
short switch_modes(short view);

// which 0 cycles sk_mode 0, 1; otherwise ho_mode 0 to 3; then the complete
// redraw.
void inset_options(short which);

}  // namespace broma
