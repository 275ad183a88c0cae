#include "app/ui/surface_entry.h"

#include <X11/Xlib.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/input/datatype.h"
#include "app/input/surface_obs.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/render/hodo.h"
#include "app/ui/redraw.h"
#include "app/ui/control_panel.h"
#include "app/state/display_state.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "common/strformat.h"
#include "common/trace.h"

namespace broma {

namespace {

// The numbers of "a/b", "/b" or "a" (a text with no "/"), as the entries
// take them; a number that is not finite stays unread.
struct Pair {
  int count = 0;
  float a = RMISSD;
  float b = RMISSD;
};

Pair scan_pair(std::string_view part) {
  const std::string s(part);
  float a = 0.0f, b = 0.0f;
  bool has_a = false, has_b = false;
  if (s.find('/') == std::string::npos) {
    has_a = std::sscanf(s.c_str(), "%g", &a) == 1;
  } else {
    const int n = std::sscanf(s.c_str(), "%g/%g", &a, &b);
    has_a = n >= 1;
    has_b = n >= 2;
    if (n <= 0 && s[0] == '/') has_b = std::sscanf(s.c_str(), "/%g", &b) == 1;
  }
  Pair r;
  if (has_a && std::isfinite(a)) r.a = a, ++r.count;
  if (has_b && std::isfinite(b)) r.b = b, ++r.count;
  return r;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

SurfaceEntry observation(std::string_view s) {
  s = s.substr(0, 55);
  SurfaceEntry e;
  e.kind = SurfaceEntry::Kind::kObservation;
  const std::size_t dash = s.rfind('-');
  e.station = std::string(s.substr(0, dash));
  e.time = dash == std::string_view::npos || dash + 1 >= s.size() ? "latest" : std::string(s.substr(dash + 1));
  return e;
}

SurfaceEntry typed_values(std::string_view s) {
  s = s.substr(0, 31);
  SurfaceEntry e;
  const std::size_t semi = s.find(';');
  const Pair thermal = scan_pair(s.substr(0, semi));
  const Pair wind = semi == std::string_view::npos ? Pair{} : scan_pair(s.substr(semi + 1, 31));
  e.temp = thermal.a;
  e.dwpt = thermal.b;
  e.drct = wind.a;
  e.sped = wind.b;
  e.kind = thermal.count > 0 || wind.count > 0 ? SurfaceEntry::Kind::kValues : SurfaceEntry::Kind::kUnreadable;
  return e;
}

// ---- Applying an entry -------------------------------------------------

void flush_display() {
  if (toplevel) XFlush(XtDisplay(toplevel));
}

// The redraw after a surface change; a parcel type that is none leaves the
// parcel undefined.
void redraw_surface() {
  const short type = static_cast<short>(current_parcel);
  define_parcel(type, type >= 1 && type <= 6 ? restore_layer_value(type, RestoreForm::kTable) : RMISSD);
  redraw_graph();
  if (drawing_mode == 0) show_parcel();
  show_page(pagenum);
  copytodisplay();
  flush_display();
}

void store(int level, const char* name, float value) {
  if (float* cell = sndg_cell(level, getParmIndex(name))) *cell = value;
}

// Temperature and dew point in F, wind in degrees and knots.
void store_surface(float temp, float dwpt, float drct, float sped) {
  if (!have_sounding() || numlvl <= 0) return;
  const int s = sfc();
  const float tc = ftoc(temp);
  store(s, "TEMP", tc);
  store(s, "DWPT", ftoc(dwpt));
  store(s, "DRCT", drct);
  store(s, "SPED", sped);
  if (getParmIndex("TEMP") >= 0 && getParmIndex("DWPT") >= 0) adjbndrylayer(tc);
}

// False when the surface file has nothing for the station and time.
bool observe(const SurfaceEntry& e) {
  std::string timestr(12, ' ');
  float v[4];
  getsfcdata_("$CURSAO", e.station, e.time, timestr, v[0], v[1], v[2], v[3]);
  timestr.resize(11);
  if (v[0] < -999.0f && v[1] < -999.0f && v[2] < -999.0f && v[3] < -999.0f) {
    setsfctimelabel(strformat("Fat chance pal. No data for %s", timestr.c_str()));
    return false;
  }
  setsfctimelabel(timestr);
  store_surface(v[0], v[1], v[2], v[3]);
  return true;
}

void load_station(const std::string& station) {
  DataTypeConfig* dt = curdatatype_ptr;
  if (!dt) return;
  dt->station = station;
  sta_id = station;
  load_sounding(dt->sndtype);
}

// The field's text; empty when it has none.
std::string field_text(Widget w) {
  if (!w) return {};
  char* c = XmTextFieldGetString(w);
  std::string s = c ? c : "";
  XtFree(c);
  return s;
}

}  // namespace

SurfaceEntry parse_surface_entry(std::string_view text) {
  if (text.empty()) return {};
  if (text[0] == '@') return observation(text);
  if (text.find('/') == std::string_view::npos && text.size() <= 4) {
    SurfaceEntry e;
    e.kind = SurfaceEntry::Kind::kStation;
    e.station = upper(text);
    return e;
  }
  return typed_values(text);
}

BoundaryEntry parse_boundary_entry(std::string_view text) {
  BoundaryEntry b;
  if (text.empty()) return b;
  const std::string s(text);
  float d = RMISSD, v = RMISSD;
  b.count = std::sscanf(s.c_str(), "%g/%g", &d, &v);
  if (b.count < 0) b.count = 0;
  if (b.count >= 1) b.dir = d;
  if (b.count >= 2) b.spd = v;
  b.mode = b.count >= 2 && std::isfinite(d) && std::isfinite(v) ? kHodoBoundary : kHodoNormal;
  return b;
}

void surface_entry(std::string_view text) {
  const SurfaceEntry e = parse_surface_entry(text);
  switch (e.kind) {
    case SurfaceEntry::Kind::kNone:
      setsfctimelabel("");
      break;
    case SurfaceEntry::Kind::kObservation:
      if (!observe(e)) return;
      break;
    case SurfaceEntry::Kind::kStation:
      load_station(e.station);
      return;
    case SurfaceEntry::Kind::kValues:
      setsfctimelabel("");
      store_surface(e.temp, e.dwpt, e.drct, e.sped);
      break;
    case SurfaceEntry::Kind::kUnreadable:
      // Nothing that reads is no reason to blank the surface.
      setsfctimelabel(strformat("No surface values in \"%s\"", std::string(text.substr(0, 31)).c_str()));
      return;
  }
  redraw_surface();
}

void boundary_entry(std::string_view text) {
  const BoundaryEntry b = parse_boundary_entry(text);
  hodo_mode = b.mode;
  if (!text.empty()) trace_printf("--------------------------------->   %i, %f, %f\n", b.count, b.dir, b.spd);
  const bool both = b.mode == kHodoBoundary;
  bd_dir = both ? b.dir : RMISSD;
  bd_spd = both ? b.spd : RMISSD;
  draw_hodo();
  copytodisplay();
  flush_display();
}

void processuserdata(Widget w, XtPointer, XtPointer) { surface_entry(field_text(w)); }

void processuserdatabndry(Widget w, XtPointer, XtPointer) { boundary_entry(field_text(w)); }

}  // namespace broma
