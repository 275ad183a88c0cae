#pragma once
// Two climatology panels: the significant hail parameter (SHIP) against
// box-and-whisker plots for hail under and over 2 in. (with the 0, -20 and
// -30 C levels on the skew-T), and the bulk wind difference from the base
// of the effective inflow layer up through the storm depth against the
// curves of supercells, marginal supercells and non-supercell storms.
#include <array>

namespace broma {

void show_ship_stats();
void show_ebs_stats();

// The current SHIP line (at most 7; none for a missing value) and its colour.
void ship_line(int X, int Y, float ship);
short ship_line_colour(float ship);
// Vertical positions below the panel's top of a SHIP value and of a bulk
// wind difference (kt).
int ship_offset(float v);
int ebs_offset(float v);
// Centre of fraction label j (10, 20, ... 100) right of the panel's edge.
int ebs_fraction_centre(int j);

// The current curve: the shears (kt, at most 70) at 10 % ... 100 % of the
// storm depth, dashed along 70 kt; a missing point has no segments.
void ebs_curve(int X, int Y, const std::array<float, 10>& shears);

}  // namespace broma
