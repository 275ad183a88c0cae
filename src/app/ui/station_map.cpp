#include "app/ui/station_map.h"

namespace broma {

std::array<MapInfo, kMapTableSize> map_info;
MapBounds mapBnd{};
PlotData plotData;

int (*mapw_rgstr_hook)(Widget) = nullptr;
void (*mmap_init_hook)(int&) = nullptr;
void (*drawmap_hook)(int, std::span<MapInfo>, int, MapBounds&, int&) = nullptr;
void (*mapmark_hook)(int, std::span<const float>, std::span<const float>, std::span<const int>, int,
                     std::span<const int>, std::span<const int>, int, float, int, int, int, int&) = nullptr;
void (*mapw_zoomCb_hook)(Widget, XtPointer, XtPointer) = nullptr;
void (*gslwin_hook)(std::string_view, int&) = nullptr;

int mapw_rgstr(Widget w) { return mapw_rgstr_hook ? mapw_rgstr_hook(w) : MAPW_NOT_AVAILABLE; }

void mmap_init_(int& iret) {
  iret = MAPW_NOT_AVAILABLE;
  if (mmap_init_hook) mmap_init_hook(iret);
}

void drawmap(int index, std::span<MapInfo> table, int zoom, MapBounds& bounds, int& iret) {
  iret = MAPW_NOT_AVAILABLE;
  if (drawmap_hook) drawmap_hook(index, table, zoom, bounds, iret);
}

void mapmark_(int n, std::span<const float> lat, std::span<const float> lon, std::span<const int> values,
              int ncolor, std::span<const int> breaks, std::span<const int> colours, int marker, float size,
              int width, int plot_values, int position, int& iret) {
  iret = MAPW_NOT_AVAILABLE;
  if (mapmark_hook)
    mapmark_hook(n, lat, lon, values, ncolor, breaks, colours, marker, size, width, plot_values, position, iret);
}

void mapw_zoomCb(Widget button, XtPointer canvas, XtPointer call) {
  if (mapw_zoomCb_hook) mapw_zoomCb_hook(button, canvas, call);
}

void mapw_exposeCb(Widget, XtPointer, XtPointer) {}
void mapw_resizeCb(Widget, XtPointer, XtPointer) {}
void mapw_pickstnCb(Widget, XtPointer, XEvent*, Boolean*) {}

void gslwin_(std::string_view name, int& iret) {
  iret = MAPW_NOT_AVAILABLE;
  if (gslwin_hook) gslwin_hook(name, iret);
}

void reset_station_map_state() {
  map_info.fill(MapInfo{});
  mapBnd = MapBounds{};
  plotData.enabled = 0;
  plotData.stations = StationPlot{};
  mapw_rgstr_hook = nullptr;
  mmap_init_hook = nullptr;
  drawmap_hook = nullptr;
  mapmark_hook = nullptr;
  mapw_zoomCb_hook = nullptr;
  gslwin_hook = nullptr;
}

}  // namespace broma
