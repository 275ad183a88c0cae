// The map window's callbacks: expose, resize, the station pick and the
// rubber-band zoom; and the stand-alone map window.
#include <X11/Shell.h>
#include <X11/Xlib.h>
#include <Xm/CascadeB.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/chooser.h"
#include "app/ui/station_map.h"
#include "app/ui/station_map_detail.h"
#include "common/strformat.h"
#include "driver/active/xw/xw.h"
#include "plot/control/control.h"
#include "plot/transform/gtrans.h"
#include "roqlib/cursor.h"
#include "roqlib/help.h"
#include "roqlib/menu.h"

namespace broma {

namespace {

// Colours and markers of the station marks.
constexpr int kStationColour = 2, kStationMarker = 6;
constexpr int kPickColour = 3, kPickMarker = 1;
// Drawn over the previous pick's marker before the next pick is marked.
constexpr int kUnpickColour = 32;

// Cursor references of the map.
constexpr int kNormalCursor = 0, kZoomCursor = 1;

// A box must be larger than this in both directions, device units.
constexpr float kSmallestBox = 20.0f;

// zooming is 1 from start_zoom to end_zoom, while canvas stays known between zooms. saved is a
// separate flag because no Pixel value can be set aside to mean that no colour has been stored.
struct MapZoom {
  int zooming = 0;
  Widget canvas = nullptr;  // the map drawing area
  Pixel saved_foreground = 0;
  bool saved = false;
  Pixel red = 0;
};
MapZoom zoom;

// help_cb is registered without client data, so it finds the path here.
std::string help_path;  // of the stand-alone window's Help

// ---- The pick -----------------------------------------------------------

void station_positions(std::vector<float>& lat, std::vector<float>& lon) {
  // A negative count becomes 0 before the cast, and a count beyond the vector is cut to its size.
  // Element i of the results belongs to row i of stnList, which lets _fnd_closestn return its
  // index as a row.
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(stnList.count, 0)), stnList.stations.size());
  lat.resize(n);
  lon.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    lat[i] = stnList.stations[i].lat;
    lon[i] = stnList.stations[i].lon;
  }
}

void mark_all_stations() {
  std::vector<float> lat, lon;
  station_positions(lat, lon);
  int ier = 0;
  // With no stations the size is 0 and draw_stnmark returns without drawing.
  draw_stnmark(static_cast<int>(lat.size()), lat, lon, kStationColour, kStationMarker, ier);
}

// Draws whatever stands in element 0 and does not check count, so the caller must have a pick
// there. The vectors are created at full size, which keeps first(1) within range.
void mark_pick(int colour) {
  StationPlot& picked = plotData.stations;
  int ier = 0;
  draw_stnmark(1, std::span<const float>(picked.lat).first(1), std::span<const float>(picked.lon).first(1), colour,
               kPickMarker, ier);
}

// The handler is registered for the release of any button, so the button number has to be tested
// here.
bool is_pick(const XEvent* event) {
  return plotData.enabled == 1 && event && event->type == ButtonRelease && event->xbutton.button == Button1;
}

// ---- The zoom -----------------------------------------------------------

void set_foreground(Widget button, Pixel pixel) {
  if (button) XtVaSetValues(button, XmNforeground, pixel, nullptr);
}

void save_button_colours(Widget button) {
  // The colours are read once. start_zoom calls this before it turns the button red, so the stored
  // foreground is the normal one and later zooms reuse it.
  if (zoom.saved || !button) return;
  XtVaGetValues(button, XmNforeground, &zoom.saved_foreground, nullptr);
  zoom.red = zoom.saved_foreground;  // when "red" cannot be had
  XColor screen{}, exact{};
  if (zavdisplay && XAllocNamedColor(zavdisplay, zavmap, "red", &screen, &exact)) zoom.red = screen.pixel;
  zoom.saved = true;
}

void start_zoom(Widget button) {
  zoom.zooming = 1;
  // Without this, the button release that ends the box would also be taken as a station pick. Xt
  // finds the handler by procedure and client data, so both must match the registration.
  if (zoom.canvas) XtRemoveEventHandler(zoom.canvas, ButtonReleaseMask, False, mapw_pickstnCb, nullptr);
  save_button_colours(button);
  if (zoom.canvas) RoqCursor_setCursor(zoom.canvas, kZoomCursor);
  if (button) {
    set_foreground(button, zoom.red);
    // The callback goes on to read the box without returning to the event loop, so the button's
    // repaint has to be forced now for the red to show.
    XmUpdateDisplay(button);
  }
}

void end_zoom(Widget button) {
  zoom.zooming = 0;
  // Before any colours are saved, saved_foreground is just 0 and must not be applied.
  if (zoom.saved) set_foreground(button, zoom.saved_foreground);
  if (!zoom.canvas) return;
  RoqCursor_setCursor(zoom.canvas, kNormalCursor);
  // XSelectInput replaces this client's whole event mask for the window, so exposures are named
  // along with the button events. An unrealized canvas has no window to select on.
  if (XtWindow(zoom.canvas))
    XSelectInput(XtDisplay(zoom.canvas), XtWindow(zoom.canvas), ExposureMask | ButtonPressMask | ButtonReleaseMask);
  // Puts back the handler start_zoom removed, with the same procedure and client data, so picking
  // works again.
  XtAddEventHandler(zoom.canvas, ButtonReleaseMask, False, mapw_pickstnCb, nullptr);
}

// Latitudes sorted; the western and eastern bounds from the box's left and
// right corners, so that a box dragged either way asks for the same area.
void bounds_from_corners(std::span<const float> x, std::span<const float> lat, std::span<const float> lon) {
  // The device x tells which corner is the left one. A box dragged from x 300 to x 100 gives left
  // = 1, and lon[1] becomes the western bound. Sorting the longitudes instead would fail across
  // the date line, where a box from 170 to -170 has its western bound numerically larger.
  const std::size_t left = x[0] <= x[1] ? 0 : 1;
  mapBnd[0] = std::min(lat[0], lat[1]);
  mapBnd[1] = std::max(lat[0], lat[1]);
  mapBnd[2] = lon[left];
  mapBnd[3] = lon[1 - left];
}

// The box from the pointer; a box too small or not converted leaves the
// bounds.
void read_box() {
  // The corners start at zero, so if ggtpnt stores no points the box has size 0 and is refused
  // below.
  std::array<float, 2> x{}, y{};
  int iret = 0;
  ggtpnt("D", 3, x, y, iret);
  // Both sides must exceed the limit: 200 by 15 is refused. Written as a negated "greater than",
  // the test also refuses corners that are not numbers.
  if (!(std::fabs(x[1] - x[0]) > kSmallestBox && std::fabs(y[1] - y[0]) > kSmallestBox)) {
    std::fprintf(stderr, "iret from ggtpnt was %d\n", iret);
    return;
  }
  std::array<float, 2> lat{}, lon{};
  gtrans("D", "M", 2, x, y, lat, lon, iret);
  if (iret != 0) {
    std::fprintf(stderr, "iret from gtrans is %d\n", iret);
    return;
  }
  bounds_from_corners(x, lat, lon);
}

// ---- The stand-alone window ---------------------------------------------

void help_cb(Widget, XtPointer, XtPointer) { RoqHelp_popup(help_path); }

Widget cascade(Widget menubar, const char* name, XtCallbackProc action, XtPointer client) {
  Widget b = XtVaCreateManagedWidget(name, xmCascadeButtonWidgetClass, menubar, nullptr);
  XtAddCallback(b, XmNactivateCallback, action, client);
  return b;
}

// One entry per map of the browser's table.
void build_map_menu(Widget menubar) {
  std::vector<ROQmenuItem> items;
  // Keeps the loop inside the fixed-size table whatever nmaps says; with 0 maps the menu is built
  // from an empty list.
  const int n = std::clamp(kebTable.nmaps, 0, kMapTableSize);
  for (int i = 0; i < n; ++i) {
    ROQmenuItem item;
    item.label = kebTable.maps[static_cast<std::size_t>(i)].name.str();
    item.class_ = xmPushButtonGadgetClass;
    item.callback = mapw_mapCb;
    // The row in the table; mapw_mapCb stores such an index as the map choice.
    item.which_widget = i;
    items.push_back(std::move(item));
  }
  std::vector<Widget> widgets(items.size());
  RoqMenuPulldownBuild(menubar, widgets, "Map", 0, items);
}

Widget build_menubar(Widget form, Widget canvas) {
  Pixel background = 0;
  XtVaGetValues(form, XmNbackground, &background, nullptr);
  Arg a[5];
  XtSetArg(a[0], XmNtopAttachment, XmATTACH_FORM);
  XtSetArg(a[1], XmNleftAttachment, XmATTACH_FORM);
  XtSetArg(a[2], XmNrightAttachment, XmATTACH_FORM);
  XtSetArg(a[3], XmNbackground, background);
  // XmCreateMenuBar returns an unmanaged widget; it is managed at the end, once its entries exist,
  // so that it is laid out once. The const_cast is there because Motif declares the name as char*.
  Widget menubar = XmCreateMenuBar(form, const_cast<char*>("topmenubar"), a, 4);
  cascade(menubar, "Data", mapw_dataCb, nullptr);
  build_map_menu(menubar);
  // The canvas travels as client data, so mapw_zoomCb learns which drawing area to use; it must
  // therefore exist before the menu bar is built.
  cascade(menubar, "Zoom", mapw_zoomCb, canvas);
  cascade(menubar, "Exit", mapw_exitCb, nullptr);
  const char* root = std::getenv("MORLIX_HELP");
  // Without the variable the path becomes "/keb/keb.hlp".
  help_path = strformat("%s/keb/keb.hlp", root ? root : "");
  Widget help = cascade(menubar, "Help", help_cb, nullptr);
  // Motif places the widget named here at the far end of the menu bar.
  XtVaSetValues(menubar, XmNmenuHelpWidget, help, nullptr);
  XtManageChild(menubar);
  return menubar;
}

}  // namespace

namespace station_map_detail {

// Forgets the state without touching the widgets: cursor, button colour and event handlers stay as
// they are.
void reset_zoom_state() {
  zoom = MapZoom{};
  help_path.clear();
}

}  // namespace station_map_detail

// ---- Expose and resize ------------------------------------------------------

void mapw_exposeCb(Widget, XtPointer, XtPointer) {
  int iret = 0;
  xxflsh(1, iret);
}

void mapw_resizeCb(Widget, XtPointer, XtPointer) {
  int iret = 0;
  gclear(iret);
}

// ---- The pick -----------------------------------------------------------

void mapw_pickstnCb(Widget, XtPointer, XEvent* event, Boolean*) {
  if (!is_pick(event)) return;
  // The order matters: the old pick is painted over first, then the station marks are drawn again,
  // and the new pick goes on top of them.
  if (plotData.stations.count != 0) mark_pick(kUnpickColour);
  mark_all_stations();
  const int index = _fnd_closestn(static_cast<float>(event->xbutton.x), static_cast<float>(event->xbutton.y));
  if (index < 0) return;
  const StnEntry& station = stnList.stations[static_cast<std::size_t>(index)];
  plotData.stations.count = 1;
  plotData.stations.lat[0] = station.lat;
  plotData.stations.lon[0] = station.lon;
  mark_pick(kPickColour);
  // index is a row of stnList, the same row the mark was taken from.
  sta_select_cb(index);
}

int _fnd_closestn(float x, float y) {
  std::vector<float> lat, lon;
  station_positions(lat, lon);
  if (lat.empty()) return -1;
  const int n = static_cast<int>(lat.size());
  std::vector<float> dx(lat.size()), dy(lat.size());
  int iret = 0;
  // Distances are compared in device units, so the station nearest on the screen wins, whatever
  // the projection does to degrees.
  gtrans("M", "D", n, lat, lon, dx, dy, iret);
  if (iret != 0) return -1;
  int best = 0;
  float nearest = 0.0f;
  for (std::size_t i = 0; i < lat.size(); ++i) {
    const float ex = dx[i] - x, ey = dy[i] - y;
    // The squared distance orders the stations just as well, so no root is taken: offsets 3 and 4
    // give 25.
    const auto d = static_cast<float>(static_cast<double>(ex) * ex + static_cast<double>(ey) * ey);
    // A later station must be strictly nearer.
    if (i == 0 || d < nearest) {
      best = static_cast<int>(i);
      nearest = d;
    }
  }
  return best;
}

// ---- The zoom -----------------------------------------------------------

void mapw_zoomCb(Widget button, XtPointer canvas, XtPointer) {
  // A null client keeps the drawing area known from before, as the call at the end of this
  // function needs.
  if (canvas) zoom.canvas = static_cast<Widget>(canvas);
  if (zoom.zooming == 1) {
    end_zoom(button);
    return;
  }
  start_zoom(button);
  read_box();
  // Entry 0 takes over the bounds, so a later drawmap of that entry without zoom shows the same
  // area. If read_box refused the box, mapBnd is unchanged and the map is drawn again with its
  // former bounds.
  map_info[0].garea = strformat("%f;%f;%f;%f", mapBnd[0], mapBnd[2], mapBnd[1], mapBnd[3]);
  int iret = 0;
  drawmap(0, map_info, 1, mapBnd, iret);
  // zooming is still 1 here, so this call takes the branch above and ends the zoom instead of
  // starting another.
  mapw_zoomCb(button, nullptr, nullptr);
}

// ---- The stand-alone map window ---------------------------------------------

Widget mapw_create(Widget parent) {
  Widget shell = XtVaCreatePopupShell("maptop", transientShellWidgetClass, parent, XmNtitle, "keb", nullptr);
  Widget form = XtVaCreateManagedWidget("mapform", xmFormWidgetClass, shell, nullptr);
  Widget canvas = XtVaCreateWidget("mapcanv", xmDrawingAreaWidgetClass, form, XmNleftAttachment, XmATTACH_FORM,
                                   XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                   XmNresizable, True, nullptr);
  // The canvas is created first because the Zoom entry needs it, but it hangs below the menu bar;
  // its top attachment can be set only once the bar exists.
  Widget menubar = build_menubar(form, canvas);
  XtVaSetValues(canvas, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, menubar, nullptr);
  XtAddCallback(canvas, XmNexposeCallback, mapw_exposeCb, nullptr);
  XtAddCallback(canvas, XmNresizeCallback, mapw_resizeCb, nullptr);
  XtAddEventHandler(canvas, ButtonReleaseMask, False, mapw_pickstnCb, nullptr);
  XtManageChild(canvas);
  // Lets a zoom find the canvas even if the callback gets no client data.
  zoom.canvas = canvas;
  // Realizing creates the windows but does not show the shell; popping it up is left to the
  // caller.
  XtRealizeWidget(shell);
  return shell;
}

void mapw_mapCb(Widget, XtPointer client, XtPointer) {
  // The index is carried in the pointer value itself; client is not an address and must not be
  // dereferenced.
  kebTable.map = static_cast<int>(reinterpret_cast<std::intptr_t>(client));
  kebTable.zoom = 0;
}

void mapw_dataCb(Widget, XtPointer, XtPointer) {}
void mapw_exitCb(Widget, XtPointer, XtPointer) {}

void _quitKebOK_cb(Widget, XtPointer, XtPointer) { std::exit(0); }

}  // namespace broma
