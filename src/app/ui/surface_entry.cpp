// The surface and boundary entries: their texts parsed, the surface values
// stored or observed (or a station loaded), and the redraw after them.
#include "app/ui/surface_entry.h"

#include <X11/Xlib.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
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
#include "common/chars.h"
#include "common/strformat.h"
#include "common/trace.h"

namespace broma {

namespace {

// The numbers of "a/b", "/b" or "a" (a text with no "/"), as the entries
// take them; a number that is not finite stays unread.
struct Pair {
  // The number of values read. It tells a text with nothing readable from one that gave at least
  // one number.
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
    // "72/55" converts both numbers and "72/" just the first. "/55" converts none, because the
    // scan stops at the slash, so it gets a format of its own below.
    const int n = std::sscanf(s.c_str(), "%g/%g", &a, &b);
    has_a = n >= 1;
    has_b = n >= 2;
    if (n <= 0 && s[0] == '/') has_b = std::sscanf(s.c_str(), "/%g", &b) == 1;
  }
  Pair r;
  // sscanf accepts "inf" and "nan"; such a number stays missing and is not counted.
  if (has_a && std::isfinite(a)) r.a = a, ++r.count;
  if (has_b && std::isfinite(b)) r.b = b, ++r.count;
  return r;
}

// A text that is one number and nothing else, blanks around it aside.
std::optional<float> whole_number(std::string_view s) {
  while (!s.empty() && is_blank_or_tab(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank_or_tab(s.back())) s.remove_suffix(1);
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Two numbers around one separator: ";" always, "/" on a model grid. As a
// surface ";" would give a temperature and a wind direction without a
// speed, which no one types.
std::optional<SurfaceEntry> point(std::string_view s, bool model_grid) {
  // "40;-100" splits at the semicolon and "40/-100" at the slash, the latter on a model grid
  // alone. A text with both, such as "72/55;180/10", has no separator here and is left to
  // typed_values. On a model grid "72/55" is thus a point, elsewhere temperature and dew point.
  const std::size_t semi = s.find(';'), slash = s.find('/');
  const std::size_t at = semi != std::string_view::npos && slash == std::string_view::npos ? semi
                         : model_grid && semi == std::string_view::npos                  ? slash
                                                                                         : std::string_view::npos;
  // A second separator of the same kind means more than two parts, which is no point.
  if (at == std::string_view::npos || s.find(s[at], at + 1) != std::string_view::npos) return std::nullopt;
  const std::optional<float> lat = whole_number(s.substr(0, at)), lon = whole_number(s.substr(at + 1));
  if (!lat || !lon) return std::nullopt;
  SurfaceEntry e;
  e.kind = SurfaceEntry::Kind::kPoint;
  e.station = std::string(s);
  e.lat = *lat;
  e.lon = *lon;
  return e;
}

SurfaceEntry observation(std::string_view s) {
  s = s.substr(0, 55);
  SurfaceEntry e;
  e.kind = SurfaceEntry::Kind::kObservation;
  // The last dash divides station from time, so a station may itself contain dashes. "@ABC-12"
  // gives station "@ABC", with its "@", and time "12".
  const std::size_t dash = s.rfind('-');
  e.station = std::string(s.substr(0, dash));
  // No dash, or a dash with nothing after it, asks for the latest observation.
  e.time = dash == std::string_view::npos || dash + 1 >= s.size() ? "latest" : std::string(s.substr(dash + 1));
  return e;
}

SurfaceEntry typed_values(std::string_view s) {
  s = s.substr(0, 31);
  SurfaceEntry e;
  // "72/55;180/10" gives temperature 72, dew point 55, direction 180 and speed 10. ";180/10"
  // leaves the first two missing, and without a semicolon the wind is missing.
  const std::size_t semi = s.find(';');
  const Pair thermal = scan_pair(s.substr(0, semi));
  const Pair wind = semi == std::string_view::npos ? Pair{} : scan_pair(s.substr(semi + 1, 31));
  e.temp = thermal.a;
  e.dwpt = thermal.b;
  e.drct = wind.a;
  e.sped = wind.b;
  // One number anywhere is enough to count as values; surface_entry then leaves the surface alone
  // for a text with none.
  e.kind = thermal.count > 0 || wind.count > 0 ? SurfaceEntry::Kind::kValues : SurfaceEntry::Kind::kUnreadable;
  return e;
}

// ---- Applying an entry -------------------------------------------------

void flush_display() {
  // XFlush sends the buffered requests to the server now; without a toplevel widget there is no
  // display to flush.
  if (toplevel) XFlush(XtDisplay(toplevel));
}

// The redraw after a surface change; a parcel type that is none leaves the
// parcel undefined.
void redraw_surface() {
  const short type = static_cast<short>(current_parcel);
  // The parcel is defined again before the graph and the page are drawn, since the surface under
  // it has just changed.
  define_parcel(type, type >= 1 && type <= 6 ? restore_layer_value(type, RestoreForm::kTable) : RMISSD);
  redraw_graph();
  if (drawing_mode == 0) show_parcel();
  show_page(pagenum);
  copytodisplay();
  flush_display();
}

void store(int level, const char* name, float value) { sndg_store(level, getParmIndex(name), value); }

// Temperature and dew point in F, wind in degrees and knots.
void store_surface(float temp, float dwpt, float drct, float sped) {
  // Without a sounding that has levels there is no surface level to store into.
  if (!have_sounding() || numlvl <= 0) return;
  const int s = sfc();
  const float tc = ftoc(temp);
  store(s, "TEMP", tc);
  store(s, "DWPT", ftoc(dwpt));
  store(s, "DRCT", drct);
  store(s, "SPED", sped);
  // Takes the temperature already converted to Celsius, and runs only when both columns exist in
  // the sounding.
  if (getParmIndex("TEMP") >= 0 && getParmIndex("DWPT") >= 0) adjbndrylayer(tc);
  mark_sounding_edited();
}

// False when the surface file has nothing for the station and time.
bool observe(const SurfaceEntry& e) {
  // The time text is passed as a buffer of 12 blanks for getsfcdata_ to fill; the label uses the
  // first 11 characters.
  std::string timestr(12, ' ');
  float v[4];
  getsfcdata_("$CURSAO", e.station, e.time, timestr, v[0], v[1], v[2], v[3]);
  timestr.resize(11);
  // One usable value among the four is enough to go on; all four are then stored as they came.
  if (!qc(v[0]) && !qc(v[1]) && !qc(v[2]) && !qc(v[3])) {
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
  // The station is set in the data type and in sta_id before load_sounding runs.
  dt->station = station;
  sta_id = station;
  load_sounding(dt->sndtype);
}

// The model's sounding at a point, as "-stn:LAT;LON" loads it; the title
// names the point, not the station picked before.
void load_point(const SurfaceEntry& e) {
  DataTypeConfig* dt = curdatatype_ptr;
  if (!dt) return;
  // Latitude 40 and longitude -100 become "40.00;-100.00".
  dt->station = strformat("%.2f;%.2f", e.lat, e.lon);
  sta_id = "";
  load_sounding(dt->sndtype);
}

// With no current data type the answer is false, so entries are read as for an observed sounding.
bool model_grid_current() { return curdatatype_ptr && curdatatype_ptr->sndtype == VIRDEL_MDL; }

constexpr float kLowestF = -130.0f, kHighestF = 140.0f;

std::string outside(const char* what, float v, float low, float high, const char* unit) {
  // The limits themselves are allowed. Testing for inside rather than outside means a value that
  // is not a number is reported too.
  if (v >= low && v <= high) return {};
  return strformat("%s %g%s outside %g to %g%s", what, v, unit, low, high, unit);
}

// A typed value not given (missing) clears its column: no range holds it.
std::string given_outside(const char* what, float v, float low, float high, const char* unit) {
  return ermiss(v) ? std::string() : outside(what, v, low, high, unit);
}

std::string values_refusal(const SurfaceEntry& e) {
  // The three checks are reported in this order, and the first that fails gives the message.
  for (std::string why : {given_outside("temperature", e.temp, kLowestF, kHighestF, " F"),
                          given_outside("dew point", e.dwpt, kLowestF, kHighestF, " F"),
                          given_outside("wind direction", e.drct, 0.0f, 360.0f, "")})
    if (!why.empty()) return why;
  // The comparison needs both values. Equal ones pass, as in saturated air; 60 over 55 is refused.
  if (!ermiss(e.temp) && !ermiss(e.dwpt) && e.dwpt > e.temp)
    return strformat("dew point %g F above temperature %g F", e.dwpt, e.temp);
  if (!ermiss(e.sped) && e.sped < 0.0f) return strformat("wind speed %g kt below 0", e.sped);
  return {};
}

std::string point_refusal(const SurfaceEntry& e, bool model_grid) {
  if (!model_grid) return strformat("a point (%s) loads only from a model grid", e.station.c_str());
  for (std::string why : {outside("latitude", e.lat, -90.0f, 90.0f, ""), outside("longitude", e.lon, -180.0f, 180.0f, "")})
    if (!why.empty()) return why;
  return {};
}

// The field's text; empty when it has none.
std::string field_text(Widget w) {
  if (!w) return {};
  // Motif returns an allocated copy that the caller must release with XtFree, which accepts null.
  char* c = XmTextFieldGetString(w);
  std::string s = c ? c : "";
  XtFree(c);
  return s;
}

}  // namespace

SurfaceEntry parse_surface_entry(std::string_view text, bool model_grid) {
  if (text.empty()) return {};
  // The order of the tests matters: "@AB" has no slash and at most 4 characters, so the station
  // test would take it.
  if (text[0] == '@') return observation(text);
  // Tried before the station test, because "1;2" is short and has no slash and would otherwise
  // become a station name.
  if (std::optional<SurfaceEntry> p = point(text.substr(0, 31), model_grid)) return *p;
  // "72" is therefore a station, while "72/" is read as a temperature.
  if (text.find('/') == std::string_view::npos && text.size() <= 4) {
    SurfaceEntry e;
    e.kind = SurfaceEntry::Kind::kStation;
    e.station = to_upper(text);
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
  // sscanf returns EOF, a negative number, when the text holds nothing but blanks.
  if (b.count < 0) b.count = 0;
  if (b.count >= 1) b.dir = d;
  if (b.count >= 2) b.spd = v;
  // A boundary needs both numbers, and finite ones: "240/30" gives direction 240 and speed 30,
  // while "240" alone leaves the normal mode.
  b.mode = b.count >= 2 && std::isfinite(d) && std::isfinite(v) ? kHodoBoundary : kHodoNormal;
  return b;
}

std::string surface_entry_refusal(const SurfaceEntry& e, bool model_grid) {
  switch (e.kind) {
    case SurfaceEntry::Kind::kValues:
      return values_refusal(e);
    case SurfaceEntry::Kind::kPoint:
      return point_refusal(e, model_grid);
    default:
      return {};
  }
}

void surface_entry(std::string_view text) {
  // Read once, so that parsing and refusal judge the entry by the same kind of data.
  const bool model_grid = model_grid_current();
  const SurfaceEntry e = parse_surface_entry(text, model_grid);
  // Refusals come before the switch, so a refused entry changes neither the sounding nor the time
  // label.
  if (const std::string why = surface_entry_refusal(e, model_grid); !why.empty()) {
    set_status_text(status, "Surface not changed: " + why);
    return;
  }
  switch (e.kind) {
    case SurfaceEntry::Kind::kNone:
      // An empty entry clears the label and leaves the stored values alone, but still redraws.
      setsfctimelabel("");
      break;
    case SurfaceEntry::Kind::kObservation:
      // observe has already set a label saying there is no data; nothing was stored, so there is
      // nothing to redraw.
      if (!observe(e)) return;
      break;
    case SurfaceEntry::Kind::kStation:
      // Loading a station or a point replaces the sounding through load_sounding, so these cases
      // return without the redraw below.
      load_station(e.station);
      return;
    case SurfaceEntry::Kind::kPoint:
      load_point(e);
      return;
    case SurfaceEntry::Kind::kValues:
      // Typed values have no observation time, so an earlier label must not stay beside them.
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
  // Direction and speed are set together or not at all; a text with one number, or an empty one,
  // removes an earlier boundary.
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
