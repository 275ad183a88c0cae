#pragma once
// Page six, the classic overview: a thermodynamic box (four parcels,
// moisture, lapse rates, freezing levels) and a kinematic box (storm motion,
// helicity, shear) right of the skew-T. Its numbers are plain conversions:
// a missing value prints as -9999.
namespace broma {

void show_mainpage();
// Lifts four parcels of its own, then re-defines the parcel it found: type
// 3 with mu_layer, 5 with user_level, any other with mml_layer.
void main_thermo();
void main_winds();

}  // namespace broma
