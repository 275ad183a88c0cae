#pragma once
// The inset selectors and the skew-T inset. The graphs themselves come
// with the side-graph drawing; until then the graphs draw nothing (a
// test may set their hooks to see them called).
namespace broma {

extern short sk_mode;  // skew-T inset: 0 none, 1 the theta-e graph
extern short ho_mode;  // hodograph-corner inset: 0 none, 1-3 the graphs

void plot_thetae();
extern void (*plot_thetae_hook)();
// The wind-speed and advection columns and the storm-relative wind
// profile; likewise drawn with the side graphs.
void plot_windspeedprofile();
extern void (*plot_windspeedprofile_hook)();
void plot_advectionprofile();
extern void (*plot_advectionprofile_hook)();
void plot_vertsrw();
extern void (*plot_vertsrw_hook)();

// The theta-e graph when sk_mode is 1; draw_skewt calls it.
void draw_skinset();

void reset_side_graphs_state();

}  // namespace broma
