#pragma once
// The chooser's station map: its map table and bounds, the pick state, and
// the map window's set-up, drawing, markers, callbacks and zoom. The map
// routines are not built yet: each answers MAPW_NOT_AVAILABLE (or does
// nothing) unless its test hook stands in for it. The plotting package's
// window selection is reached through gslwin_ here for the same reason.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

inline constexpr int MAPW_NOT_AVAILABLE = -1;

// One map of the table: its name, projection and graphics area
// ("lat1;lon1;lat2;lon2", or "#lat;lon;dlat;dlon").
struct MapInfo {
  FixedText<40> name;
  FixedText<80> proj;
  FixedText<80> garea;
};
inline constexpr int kMapTableSize = 128;
extern std::array<MapInfo, kMapTableSize> map_info;  // entry 0 is the chooser's

// Lowest latitude, highest latitude, western longitude, eastern longitude.
using MapBounds = std::array<float, 4>;
extern MapBounds mapBnd;

// Stations plotted with their values.
inline constexpr int kStationPlotRoom = 30000;
struct StationPlot {
  int count = 0;
  std::vector<float> lat = std::vector<float>(kStationPlotRoom), lon = std::vector<float>(kStationPlotRoom);
  std::vector<int> value = std::vector<int>(kStationPlotRoom), colour = std::vector<int>(kStationPlotRoom);
  int ncolor = 0;
  std::vector<int> breaks = std::vector<int>(kStationPlotRoom);
  int marker = 0;
  float size = 0.0f;
  int width = 0, plot_values = 0, position = 0;
};
// The pick state: a click picks only while enabled is 1; stations holds the
// station marked as picked (count 0 or 1).
struct PlotData {
  int enabled = 0;
  StationPlot stations;
};
extern PlotData plotData;

// Registers the map drawing area's window with the X driver as "maptop";
// the driver's status.
int mapw_rgstr(Widget w);
// Starts the plotting package on "maptop".
void mmap_init_(int& iret);
// Draws map entry index of table, or with zoom set the bounds.
void drawmap(int index, std::span<MapInfo> table, int zoom, MapBounds& bounds, int& iret);
// Markers (or value labels) at n latitude/longitude points.
void mapmark_(int n, std::span<const float> lat, std::span<const float> lon, std::span<const int> values,
              int ncolor, std::span<const int> breaks, std::span<const int> colours, int marker, float size,
              int width, int plot_values, int position, int& iret);
// The rubber-band zoom on the map drawing area (canvas), or its end.
void mapw_zoomCb(Widget button, XtPointer canvas, XtPointer call);
// The map drawing area's expose and resize callbacks and its pick.
void mapw_exposeCb(Widget w, XtPointer client, XtPointer call);
void mapw_resizeCb(Widget w, XtPointer client, XtPointer call);
void mapw_pickstnCb(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// Makes the named plot window current.
void gslwin_(std::string_view name, int& iret);

extern int (*mapw_rgstr_hook)(Widget w);
extern void (*mmap_init_hook)(int& iret);
extern void (*drawmap_hook)(int index, std::span<MapInfo> table, int zoom, MapBounds& bounds, int& iret);
extern void (*mapmark_hook)(int n, std::span<const float> lat, std::span<const float> lon,
                            std::span<const int> values, int ncolor, std::span<const int> breaks,
                            std::span<const int> colours, int marker, float size, int width, int plot_values,
                            int position, int& iret);
extern void (*mapw_zoomCb_hook)(Widget button, XtPointer canvas, XtPointer call);
extern void (*gslwin_hook)(std::string_view name, int& iret);

// Empties the map table, the bounds and the pick state and clears the hooks.
void reset_station_map_state();

}  // namespace broma
