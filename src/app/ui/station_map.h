#pragma once
// The chooser's station map: the drawing area "datamap" registered with the
// X driver as the plot window "maptop" and drawn through the plotting
// package. Its map table and bounds, the pick state, the map drawing, the
// station marks, the pick of the nearest station and the rubber-band zoom;
// also a stand-alone map window and two record plots nothing here calls.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

// Statuses of the map routines. The drivers' and the plotting package's
// statuses pass through as they are.
inline constexpr int MAPW_OK = 0;
inline constexpr int MAPW_BAD_COUNT = -1;     // a count beyond the arrays given (ours)
inline constexpr int MAPW_BAD_ENTRY = -2;     // a map index outside the table (ours)
inline constexpr int MAPW_NO_WINDOW = -6;     // the plotting package cannot select "maptop"

// The plot window's name, and the map-outline file every map is drawn with.
inline constexpr std::string_view kMapWindowName = "maptop";
inline constexpr std::string_view kMapOutlineFile = "hipowo.cia";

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

// Labelled lines in latitude and longitude.
inline constexpr int kContourPoints = 100;
struct ContourLine {
  FixedText<9> label;  // 8 characters
  int npts = 0;
  std::array<float, kContourPoints> lat{}, lon{};
  int colour = 0;
};
struct ContourPlot {
  int count = 0;
  std::vector<ContourLine> lines;
};

// The map table of the text-product browser, which the stand-alone map
// window offers, with that browser's map choice and zoom request. Nothing
// in this program fills it.
struct KebTable {
  int nmaps = 0;
  std::array<MapInfo, kMapTableSize> maps;
  int map = 0;   // the user's map choice
  int zoom = 0;  // the user's zoom request
};
extern KebTable kebTable;

// ---- Set-up ---------------------------------------------------------------

// Registers the map drawing area's window with the X driver as "maptop"
// (cursor 0, a graphics context of its own with the winding fill rule);
// the driver's status, XW_NO_DISPLAY when the area has no window yet.
int mapw_rgstr(Widget w);
// Starts the library and the plotting package and makes "maptop" its
// device; MAPW_NO_WINDOW (after the package's message) when it cannot.
void mmap_init_(int& iret);

// ---- Drawing --------------------------------------------------------------

// Draws map entry index of table (its bounds derived from its area), or
// with zoom set the bounds in the projection of the map drawn before.
void drawmap(int index, std::span<MapInfo> table, int zoom, MapBounds& bounds, int& iret);
// One complete drawing from the plotting package's parameter texts: map
// attributes, area, projection, lat/lon lines, panel, text attributes,
// title with its colour and line, short title, and clear (1: clear first).
// The projection's or area's rejection is returned; nothing is drawn then.
void map_draw_(std::string_view map, std::string_view garea, std::string_view proj, std::string_view latlon,
               std::string_view panel, std::string_view text, std::string_view title, int ititl, int linttl,
               std::string_view shrttl, int clear, int& iret);
// Markers, or value labels placed by position 1 to 10, at n latitude /
// longitude points, coloured by the breaks: colours[j] when breaks[j - 1]
// < value, for j = 1 to ncolor - 1 in turn. Missing values are skipped.
// MAPW_BAD_COUNT when n or ncolor exceed what the arrays hold.
void mapmark_(int n, std::span<const float> lat, std::span<const float> lon, std::span<const int> values,
              int ncolor, std::span<const int> breaks, std::span<const int> colours, int marker, float size,
              int width, int plot_values, int position, int& iret);
// Markers of one colour, size 0.5 and width 2.
void draw_stnmark(int n, std::span<const float> lat, std::span<const float> lon, int colour, int marker,
                  int& iret);
// A station plot record with all of its settings.
void draw_value(const StationPlot& rec);
// Each line of the record in its colour, solid and of width 1, labelled at
// its first point.
void draw_cntr(const ContourPlot& rec);

// ---- The map window's callbacks ------------------------------------------

void mapw_exposeCb(Widget w, XtPointer client, XtPointer call);
void mapw_resizeCb(Widget w, XtPointer client, XtPointer call);
// Button 1 released on the map: the nearest station of stnList is marked
// and loaded (sta_select_cb).
void mapw_pickstnCb(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// Row of stnList nearest to the device point, the first of equals; -1 for
// none.
int _fnd_closestn(float x, float y);
// Zoom (button: the Zoom button, canvas: the map drawing area or none):
// reads a rubber-band box, takes it as the bounds of entry 0 and draws it;
// a call during a zoom ends it.
void mapw_zoomCb(Widget button, XtPointer canvas, XtPointer call);

// ---- The stand-alone map window -------------------------------------------

// The transient shell "maptop" with a menu bar and the drawing area
// "mapcanv" as the map drawing area; realized.
Widget mapw_create(Widget parent);
void mapw_mapCb(Widget w, XtPointer client, XtPointer call);  // client: the map's index
void mapw_dataCb(Widget w, XtPointer client, XtPointer call);
void mapw_exitCb(Widget w, XtPointer client, XtPointer call);
// Ends the process with status 0.
void _quitKebOK_cb(Widget w, XtPointer client, XtPointer call);

// Empties the map table, the bounds, the pick state, the saved projection
// and the zoom state.
void reset_station_map_state();

}  // namespace broma
