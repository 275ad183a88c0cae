#pragma once
// Page one: the parcel and index table, the kinematic table, the two
// selectable panel slots (with the hail model run for a hail slot) and the
// side graphs, then the copy of the pixmap to the window.
namespace broma {

void show_skewtpage1();
void show_parcel_new();

// Colours of page one's values by their thresholds (defaults by row).
short cape_colour(float cape, short colour);
short cin_colour(float cin, float cape, short colour, bool surface_row);
short lcl_colour(float lcl, short colour);
short scp_colour(float scp);
short stpc_colour(float stp);
short stpf_colour(float stp);
short ship_colour(float ship);

}  // namespace broma
