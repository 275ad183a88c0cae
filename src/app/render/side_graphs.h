#pragma once
// The inset selectors and the skew-T inset. The graphs themselves come
// with the side-graph drawing; until then plot_thetae draws nothing (a
// test may set plot_thetae_hook to see it called).
namespace broma {

extern short sk_mode;  // skew-T inset: 0 none, 1 the theta-e graph
extern short ho_mode;  // hodograph-corner inset: 0 none, 1-3 the graphs

void plot_thetae();
extern void (*plot_thetae_hook)();

// The theta-e graph when sk_mode is 1; draw_skewt calls it.
void draw_skinset();

void reset_side_graphs_state();

}  // namespace broma
