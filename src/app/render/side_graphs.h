#pragma once
// Small graphs of single profiles around the diagrams: the wind-speed and
// inferred temperature-advection columns beside the skew-T, the theta-e
// graph and the storm-relative wind profile under the hodograph, the
// storm-relative wind vectors, and the insets the selectors choose. Each graph clears
// its own box and draws; all but the vectors then remove the clip and copy
// the pixmap to the window.
namespace broma {

extern short sk_mode;  // skew-T inset: 0 none, 1 the theta-e graph
// Hodograph-corner inset: 0 none, 1 the storm slinky, 2 the storm-relative
// wind vectors, 3 the storm-relative wind profile.
extern short ho_mode;

// Nothing at all without a "PRES", "HGHT" or "SPED" column.
void plot_windspeedprofile();
void plot_advectionprofile();
// Nothing at all without a "PRES", "HGHT", "TEMP" or "DWPT" column. A
// sounding that does not reach 500 mb has no height scale: box, title and
// theta-e axis only.
void plot_thetae();
void plot_vertsrw();
// Leaves the clip at its box.
void plot_storminflow();

// The pixel row of a height in a 120-pixel graph whose top row is top and
// whose scale ends at full.
short vert_coords(short top, float height, float full);

// The theta-e graph when sk_mode is 1; draw_skewt calls it.
void draw_skinset();
// The hodograph-corner inset ho_mode chooses, copied to the window.
void draw_hoinset();

void reset_side_graphs_state();

}  // namespace broma
