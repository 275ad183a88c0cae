#pragma once
// The fire-weather panel: relative humidity and wind at the surface, over
// the lowest kilometre and over the boundary layer, the precipitable water
// with its dry-thunderstorm warning, the strongest boundary-layer wind and
// the Fosberg index.
namespace broma {

void show_fire();

// Colours by value; a value no test passes keeps the colour given.
short fire_rh_colour(float rh, short colour);
short bl_max_colour(float speed, short colour);
short fosberg_colour(float index);
// Dry thunderstorms: little water, some CAPE and dry air at the surface.
bool dry_thunderstorm(float pw, float mucape, float sfc_rh);

}  // namespace broma
