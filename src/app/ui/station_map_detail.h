#pragma once
// What the station map's files share.
namespace broma::station_map_detail {

// The zoom back to idle, the map drawing area and the Zoom button's colours
// forgotten.
void reset_zoom_state();

}  // namespace broma::station_map_detail
