#pragma once
// What the display shows and how: the diagram the action buttons redraw,
// the panels of page one's two slots, the hodograph mode, the page, the
// slot the panel buttons fill, the current parcel type, the overlay of the
// previous sounding and the automatic mode. Values after start-up.
namespace broma {

extern short drawing_mode;        // 0 skew-T, 1 hodograph
extern short display_mode_left;   // panel codes of page one's slots:
extern short display_mode_right;  // 1 winter ... 7 fire weather
extern short hodo_mode;           // 0 normal, 2 storm-relative, 3 boundary, 4 mean wind
extern short auto_mode;
extern short pagenum;             // 1-6
extern short inset_mode;          // 0 left slot, 1 right slot
extern int current_parcel;        // parcel type 1-6
extern short overlay_previous;    // 1: the previous sounding is drawn too

// Panel codes of the selectable slots.
inline constexpr short kPanelWinter = 1;
inline constexpr short kPanelAnalogs = 2;
inline constexpr short kPanelHail = 3;
inline constexpr short kPanelShipStats = 4;
inline constexpr short kPanelStpStats = 5;
inline constexpr short kPanelEbsStats = 6;
inline constexpr short kPanelFire = 7;

// Hodograph modes.
inline constexpr short kHodoNormal = 0;
inline constexpr short kHodoStormRelative = 2;
inline constexpr short kHodoBoundary = 3;
inline constexpr short kHodoMeanWind = 4;

// Restores the start-up values.
void reset_display_state();

}  // namespace broma
