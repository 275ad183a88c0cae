#pragma once
// The read-outs that follow the pointer over the diagrams, written straight
// onto the window after a copy of the pixmap has erased the previous one,
// and the pickers of the sounding level nearest a pressure.
namespace broma {

// Values of the profile and of saturated air at the pointer (x, y) inside
// the skew-T; -9999 where the profile has none.
void skewt_cursor_data(short x, short y);
// The wind under the pointer inside the hodograph.
void hodo_cursor_data(short x, short y);

// Index of the level nearest in pressure among those with a valid
// temperature (ties: the earlier level); 0 without a sounding, a "PRES" or
// "TEMP" column, or a level that qualifies.
short grab_level(float pres);
// Index of the level nearest in pressure, differences truncated to whole
// mb (ties: the earlier level); 0 without a sounding or "PRES" column, or
// when no level lies within 999 mb.
short get_level_pointer(float pres);

}  // namespace broma
