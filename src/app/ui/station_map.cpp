// The station map's tables and set-up, the map of a table entry or of the
// zoomed bounds, and the station marks, values and contour lines drawn on it.
#include "app/ui/station_map.h"

#include <X11/Xlib.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "app/ui/station_map_detail.h"
#include "common/field.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "driver/active/xw/xw.h"
#include "gridlib/gd/gd.h"
#include "plot/attribute/attribute.h"
#include "plot/color/color.h"
#include "plot/control/control.h"
#include "plot/plot/plot.h"
#include "plot/transform/gtrans.h"
#include "roqlib/cursor.h"
#include "zavlib/er/er.h"
#include "zavlib/gg/gg.h"
#include "zavlib/in/in.h"
#include "zavlib/ip/ip.h"

namespace broma {

// Draws the map in the plot window and puts station marks, value labels and contour lines on it.
// mapw_rgstr registers the widget's window under the name that mmap_init_ has the plotting package
// select, and drawing needs both. drawmap sets up the projection through map_draw_; marks and
// lines are given in latitude and longitude and go through the projection in force, so they are
// drawn after a map. The projection text of the last map is kept between calls, because a zoomed
// map has bounds but no table entry to take a projection from.
std::array<MapInfo, kMapTableSize> map_info;
MapBounds mapBnd{};
PlotData plotData;
KebTable kebTable;

namespace {

// The projection of the last map drawn; a zoomed map is drawn in it.
FixedText<25> saved_projection;

// FixedText<25> holds 24 characters, as FixedText<9> holds 8; the text kept for a zoom is cut to
// that length.
constexpr std::size_t kSavedProjection = 24;
constexpr std::size_t kPackageWindowName = 72;

// The parameter texts every map is drawn with.
constexpr std::string_view kMapAttributes = "8";
constexpr std::string_view kNoLatLon = "0";
constexpr std::string_view kWholeView = "0";
constexpr std::string_view kTextAttributes = "1/22//hw";
constexpr int kTitleColour = 1;
constexpr int kTitleLine = -2;

// Value labels: offsets by position 1 to 10, in characters.
constexpr std::array<int, 10> kLabelXBase = {0, 0, 2, 2, 0, 2, 0, 0, 0, 0};
constexpr std::array<int, 10> kLabelY = {2, 0, 2, 0, -2, -2, 4, -4, 2, -2};

// ---- Bounds from a graphics area -------------------------------------------

std::optional<float> decimal(std::string_view s) {
  s = fsig(s);
  const std::size_t b = s.find_first_not_of(' ');
  // A blank text counts as unreadable, not as zero, so an empty number makes the whole area fail.
  if (b == std::string_view::npos) return std::nullopt;
  s.remove_prefix(b);
  // std::from_chars takes a minus sign but not a plus sign, so a leading "+" has to go first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use and still reports success; asking that
  // it reached the end refuses a number with text behind it.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// The four numbers of an area: three ended by ";", the fourth by a blank
// or the end.
std::optional<std::array<float, 4>> area_numbers(std::string_view area) {
  std::array<float, 4> v{};
  // Each pass reads up to the next ";" and cuts that part off, so "30;-110;50;-70" gives 30, -110
  // and 50 here and leaves "-70" for the step after the loop.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t semi = area.find(';');
    if (semi == std::string_view::npos) return std::nullopt;
    const std::optional<float> x = decimal(area.substr(0, semi));
    if (!x) return std::nullopt;
    v[i] = *x;
    area.remove_prefix(semi + 1);
  }
  // With no blank, find gives npos and the whole rest is taken. A blank directly after the third
  // ";" leaves an empty text, and the area does not read.
  const std::optional<float> last = decimal(area.substr(0, area.find(' ')));
  if (!last) return std::nullopt;
  v[3] = *last;
  return v;
}

// Centre and half-extents after "#", else the corners as written (not
// sorted). An area that does not read leaves the bounds.
void bounds_of_area(std::string_view area, MapBounds& bounds) {
  const bool centred = !area.empty() && area.front() == '#';
  const std::optional<std::array<float, 4>> v = area_numbers(centred ? area.substr(1) : area);
  if (!v) return;
  // Areas run latitude, longitude, latitude, longitude, while MapBounds holds both latitudes
  // first. "#40;-100;10;20" becomes {30, 50, -120, -80}, and "30;-110;50;-70" becomes {30, 50,
  // -110, -70}.
  const auto [a, b, c, d] = *v;
  if (centred)
    bounds = {a - c, a + c, b - d, b + d};
  else
    bounds = {a, c, b, d};
}

// ---- Markers ----------------------------------------------------------------

bool is_missing(int value) { return std::fabs(static_cast<float>(value) - RMISSD) < 0.1f; }

// The loop does not stop at the first match: the last break below the value decides, so breaks
// should ascend to form bands. With breaks {10, 20} and colours {1, 2, 3}, 25 gets colour 3, while
// 20 gets 2 because a break must be strictly less than the value.
int colour_of(int value, int ncolor, std::span<const int> breaks, std::span<const int> colours) {
  int colour = colours[0];
  for (int j = 1; j < ncolor; ++j)
    if (breaks[static_cast<std::size_t>(j - 1)] < value) colour = colours[static_cast<std::size_t>(j)];
  return colour;
}

// Positions 1, 2 and 5 shift the label back by twice its length, 3, 4 and 6 use the table alone,
// and 7 to 10 ignore the table. For "125", length 3, position 1 gives -6, position 3 gives 2 and
// position 7 gives -2.
int label_xoff(int position, int length) {
  if (position < 1 || position > 10) return 0;
  const int base = kLabelXBase[static_cast<std::size_t>(position - 1)];
  switch (position) {
    case 1:
    case 2:
    case 5:
      return base - 2 * length;
    case 3:
    case 4:
    case 6:
      return base;
    default:
      return 1 - length;
  }
}

int label_yoff(int position) {
  return position >= 1 && position <= 10 ? kLabelY[static_cast<std::size_t>(position - 1)] : 0;
}

// What the arrays must hold for n points and ncolor colours.
bool marks_fit(int n, std::span<const float> lat, std::span<const float> lon, std::span<const int> values,
               int ncolor, std::span<const int> breaks, std::span<const int> colours, bool one_colour) {
  // mapmark_ has already returned for n of zero or less, so the cast cannot turn a negative count
  // into a huge one.
  const auto need = static_cast<std::size_t>(n);
  if (n > kStationPlotRoom || lat.size() < need || lon.size() < need) return false;
  // colour_of reads colours[0] even when ncolor is 0 or negative, so one colour is required in any
  // case.
  if (colours.empty() || static_cast<std::size_t>(std::max(ncolor, 1)) > colours.size()) return false;
  // The one-colour path reads neither values nor breaks, so empty spans are allowed for them;
  // draw_stnmark depends on this.
  if (one_colour) return true;
  // Breaks lie between colours: 3 colours need 2 breaks, and a single colour needs none.
  return values.size() >= need && (ncolor <= 1 || breaks.size() >= static_cast<std::size_t>(ncolor - 1));
}

// Each valued point in the colour of its value: a marker, or its value.
void mark_values(int n, std::span<const float> lat, std::span<const float> lon, std::span<const int> values,
                 int ncolor, std::span<const int> breaks, std::span<const int> colours, int plot_values,
                 int position, int& iret) {
  const auto count = static_cast<std::size_t>(n);
  std::vector<float> px(count), py(count);
  // All points are converted in one call before anything is drawn, so a failed conversion leaves
  // no partial set of marks and its status goes back to the caller.
  gtrans("M", "P", n, lat, lon, px, py, iret);
  if (iret != 0) return;
  int ier = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (is_missing(values[i])) continue;
    gscolr(colour_of(values[i], ncolor, breaks, colours), ier);
    if (plot_values) {
      const std::string text = strformat("%d", values[i]);
      const int length = static_cast<int>(text.size());
      gtext("P", px[i], py[i], text, 0.0f, label_xoff(position, length), label_yoff(position), ier);
    } else {
      // gmark takes arrays; one-element spans hand it a single point, since the colour may change
      // from point to point.
      gmark("P", 1, std::span<const float>(&px[i], 1), std::span<const float>(&py[i], 1), ier);
    }
  }
}

// The map area's context goes with the area.
void free_gc(Widget w, XtPointer client, XtPointer) { XFreeGC(XtDisplay(w), static_cast<GC>(client)); }

}  // namespace

// ---- Set-up -----------------------------------------------------------------

int mapw_rgstr(Widget w) {
  if (!w || !XtWindow(w) || !zavdisplay) return XW_NO_DISPLAY;
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  const int depth = DefaultDepthOfScreen(XtScreen(w));
  const Window win = XtWindow(w);
  GC gc = XCreateGC(zavdisplay, win, 0, nullptr);
  RoqCursor_setCursor(w, 0);
  XSetFillRule(zavdisplay, gc, WindingRule);
  int iret = 0;
  // Ownership of the context depends on the status: after a success it stays with the widget and
  // free_gc releases it in the destroy callback; after a failure no callback is added and it is
  // freed at once.
  xmotifw(win, std::string(kMapWindowName).c_str(), gc, width, height, depth, iret);
  if (iret != 0)
    XFreeGC(zavdisplay, gc);
  else
    XtAddCallback(w, XmNdestroyCallback, free_gc, gc);
  return iret;
}

// The second gg_init and gg_motf decide the result; the statuses of the calls before them go to
// ier and are not examined.
void mmap_init_(int& iret) {
  int ier = 0;
  in_bdta_(ier);
  bool respond = false;
  ip_init_(respond, ier);
  gd_init_(ier);
  gg_init(0, ier);
  gg_init(1, iret);
  if (iret != 0) return;
  gg_motf(field(kMapWindowName, kPackageWindowName), iret);
  if (iret != 0) {
    // The message is written before iret is replaced, so it carries the package's own status
    // rather than MAPW_NO_WINDOW.
    er_wmsg_("VUDERE", iret, " ", ier);
    iret = MAPW_NO_WINDOW;
  }
}

// ---- Drawing ----------------------------------------------------------------

void drawmap(int index, std::span<MapInfo> table, int zoom, MapBounds& bounds, int& iret) {
  iret = MAPW_OK;
  std::string area, proj;
  if (zoom != 0) {
    // Puts the bounds back into the area's order: {30, 50, -110, -70} becomes latitude 30,
    // longitude -110, latitude 50, longitude -70. index and table are not looked at on this path.
    area = strformat("%f;%f;%f;%f", bounds[0], bounds[2], bounds[1], bounds[3]);
    proj = saved_projection.str();
  } else {
    // The test for a negative index comes first, because the cast would turn it into a large
    // unsigned number.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
      iret = MAPW_BAD_ENTRY;
      return;
    }
    const MapInfo& entry = table[static_cast<std::size_t>(index)];
    area = entry.garea.str();
    proj = entry.proj.str();
    bounds_of_area(area, bounds);
  }
  map_draw_(kMapAttributes, area, proj, kNoLatLon, kWholeView, kTextAttributes, " ", kTitleColour, kTitleLine, " ",
            1, iret);
  saved_projection = std::string_view(proj).substr(0, kSavedProjection);
}

void mapmark_(int n, std::span<const float> lat, std::span<const float> lon, std::span<const int> values,
              int ncolor, std::span<const int> breaks, std::span<const int> colours, int marker, float size,
              int width, int plot_values, int position, int& iret) {
  iret = MAPW_OK;
  // No points is not an error: the status stays MAPW_OK and nothing is drawn.
  if (n <= 0) return;
  // A single colour without labels needs no values, so the points can go to gmark in one call,
  // straight from latitude and longitude.
  const bool one_colour = ncolor == 1 && plot_values == 0;
  if (!marks_fit(n, lat, lon, values, ncolor, breaks, colours, one_colour)) {
    iret = MAPW_BAD_COUNT;
    return;
  }
  int ier = 0;
  gsmrkr(marker, 0, size, width, ier);
  if (one_colour) {
    gscolr(colours[0], ier);
    gmark("M", n, lat, lon, ier);
  } else {
    mark_values(n, lat, lon, values, ncolor, breaks, colours, plot_values, position, iret);
  }
  // The status goes to ier so that a failure reported by mark_values is not overwritten.
  geplot(ier);
}

void draw_stnmark(int n, std::span<const float> lat, std::span<const float> lon, int colour, int marker,
                  int& iret) {
  const int colours[] = {colour};
  // One colour and plot_values 0 select the one-colour path of mapmark_, which is why values and
  // breaks may be empty.
  mapmark_(n, lat, lon, {}, 1, {}, colours, marker, 0.5f, 2, 0, 0, iret);
}

// The status is not passed on; a record that mapmark_ refuses leaves the map as it was.
void draw_value(const StationPlot& rec) {
  int iret = 0;
  mapmark_(rec.count, rec.lat, rec.lon, rec.value, rec.ncolor, rec.breaks, rec.colour, rec.marker, rec.size,
           rec.width, rec.plot_values, rec.position, iret);
}

void draw_cntr(const ContourPlot& rec) {
  if (rec.count <= 0) return;
  int ier = 0;
  gsline(1, 0, 1, 0, ier);
  // A count larger than the vector is cut to the lines really present.
  const std::size_t lines = std::min(static_cast<std::size_t>(rec.count), rec.lines.size());
  for (std::size_t i = 0; i < lines; ++i) {
    const ContourLine& line = rec.lines[i];
    // npts is data, and the coordinate arrays have kContourPoints elements; the clamp keeps gline
    // within them.
    const int np = std::clamp(line.npts, 0, kContourPoints);
    gscolr(line.colour, ier);
    gline("M", np, line.lat, line.lon, ier);
    gtext("M", line.lat[0], line.lon[0], line.label.view(), 0.0f, 0, 0, ier);
  }
  geplot(ier);
}

void reset_station_map_state() {
  map_info.fill(MapInfo{});
  mapBnd = MapBounds{};
  plotData.enabled = 0;
  // A new StationPlot has count 0 but vectors of full size. mapw_pickstnCb relies on that size, as
  // it writes lat[0] and lon[0] without resizing.
  plotData.stations = StationPlot{};
  kebTable.nmaps = 0;
  kebTable.maps.fill(MapInfo{});
  kebTable.map = kebTable.zoom = 0;
  saved_projection = "";
  // The zoom state is local to the window callbacks' source file, so it is cleared through this
  // function.
  station_map_detail::reset_zoom_state();
}

}  // namespace broma
