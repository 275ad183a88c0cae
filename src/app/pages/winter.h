#pragma once
// Winter precipitation: the winter panel of page one (the dendritic growth
// zone, where and in which phase precipitation starts, the warm and cold
// layers of the temperature and wet-bulb profiles and the best-guess type)
// and the winter page, page 5, with the same kinds of values in three
// parts to the right of the skew-T, over the hodograph.
namespace broma {

void show_winter_new();
// The best-guess type centred in the panel whose text column is x.
void best_guess_ptype(short x, short y);

// Colour of the growth zone's omega x PW x RH (single precision).
short oprh_colour(float oprh);

void show_winterpage5();
void show_partialthicknesses();
void show_posnegareas();
void show_initialphase();

}  // namespace broma
