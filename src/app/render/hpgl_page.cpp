// The printed page: its skew-T with the parcel and CAPE area, barb columns
// and height scale, its hodograph and omega profile, and the print itself,
// written in the C locale to the plot file and handed to the spooler.
#include "app/render/hpgl_page.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/input/text_sounding.h"
#include "app/render/barb.h"
#include "app/render/draw.h"
#include "app/render/hpgl_canvas.h"
#include "app/render/hpgl_detail.h"
#include "app/render/hodo_grid.h"
#include "app/render/hpgl_device.h"
#include "app/render/hpgl_tables.h"
#include "app/render/overlay.h"
#include "app/render/parcel_path.h"
#include "app/render/profile_traces.h"
#include "app/render/skewt.h"
#include "app/render/skewt_background.h"
#include "app/render/spooler.h"
#include "app/state/parcel_restore.h"
#include "app/state/display_state.h"
#include "app/state/program_info.h"
#include "app/state/raob_title.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "common/trace.h"

namespace broma {

using namespace hpgl_detail;

namespace {

// Composes the printed page and sends it to the spooler. print_sounding_hpgl opens the plot file,
// write_page makes it the drawing back end and draws skew-T, hodograph, tables and omega profile
// in turn, and the file is closed before it is spooled. The routines share the pen, clip and
// transparency in force, the current sounding and the parcel in lplvals, so their order matters:
// choose_parcel, for one, must run before the parcel trace and the CAPE area. The forms taking a
// file wrap the same routines for use alone.
void hpdraw_skewt();
void hpisobar(int kind, float p);
void hpisotherm(float t);
void hpdry_adiabat(float theta);
void hptrace_temp();
void hptrace_dwpt();
void hptrace_vtmp();
void hptrace_wetbulb();
void hptrace_temp2();
void hptrace_dwpt2();
void hpplot_barbs();
void hpplot_barbs2();
void hpwind_barb(int x, int y, int size, int kind, float dir, float spd);
void hpplot_elevs();
void hptrace_parcel(float p, float t, float td);
void hpfill_cape(int shading);
void hpdraw_hodo();
void hphodo_circs();
void hptrace_hodo();
void hptrace_hodo2();
void hplabel_hodo();
void hpplot_uvvs();
void broma_label(int x, int y);
void hptrace_parcelx(float p, float t, float td);
void hpfill_capex(int shading);
void hplvldata(std::string_view name, int x, int y, float p);

// Whole ints, so page offsets can be added freely; Pixel holds the shorts that the transforms
// write.
struct Pt {
  int x;
  int y;
};

// The x needs the pressure as well as the temperature, because isotherms lean on a skew-T.
Pt diagram(float t, float p) { return {hptemp_to_pix(t, p), hppres_to_pix(p)}; }

// In the shape of a HodoPlace, so the shared grid routines can place winds on the page.
Pixel hodo_pixel(float dir, float spd) {
  Pixel p;
  hphodo_to_pix(dir, spd, p.x, p.y);
  return p;
}

Pt hodo(float dir, float spd) {
  const Pixel p = hodo_pixel(dir, spd);
  return {p.x, p.y};
}

void line(Pt a, Pt b) { draw_line(a.x, a.y, b.x, b.y); }

// A polyline whose first point is a move.
class Polyline {
 public:
  void to(Pt p) { path_.to(p.x, p.y); }

 private:
  LinePath path_;
};

// Holds until the next clip or page_unclip. Text outside the frame has to lift it first and put it
// back for the lines that follow.
void clip_box() { page_clip(hsk.right, hsk.top, hsk.left, hsk.bottom); }

// The pen of most of the page: pen 1, full shading.
void pen(int ltype, float width, int shading = 100) { select_pen(1, ltype, shading, width); }


// ---- skew-T ------------------------------------------------------------

void titles() {
  const std::string fore = strformat("%s (%s)", raobtitle.c_str(), raob_type.c_str()) + std::string(edited_mark());
  // With an overlay two titles are stacked, 250 and 65 units above the frame. The 185 units
  // between them leave room for 12-point type, which is 169 units high.
  if (overlay_previous == 1) {
    label(strformat("Background:  %s (%s)", raobtitle2.c_str(), raob_type2.c_str()), hsk.left, hsk.top - 250,
              12, 3);
    label("Foreground:  " + fore, hsk.left, hsk.top - 65, 12, 3);
  } else {
    label(fore, hsk.left, hsk.top - 65, 12, 3);
  }
}

void isotherm_from(float t, float bottom_p) {
  // The number stands below the frame, where the clip would cut it off, so the clip is lifted for
  // it and set again before the line. Isotherms outside -30 to 50 are drawn without a number.
  if (t >= -30.0f && t <= 50.0f) {
    page_unclip();
    label(strformat("%d", static_cast<int>(t)), hptemp_to_pix(t, bottom_p), hsk.bottom + 160, 10, 0);
    clip_box();
  }
  isotherm_line(hsk, t, bottom_p);
}

void background() {
  using F = BackgroundFamily;
  pen(kLineSolid, 0.75f);
  // Drawn before the clip is set along the same edges, so the clip cannot cut into the frame's own
  // line.
  page_rectangle(hsk.left, hsk.top, hsk.right, hsk.bottom);
  clip_box();
  BackgroundPen p;
  p.start = [](F f) {
    // Isobar ticks choose no pen and so keep the one of the family drawn before them.
    if (f == F::kIsotherms)
      pen(kLineAdaptive, 0.0f);
    else if (f != F::kIsobarTicks)
      pen(kLineSolid, 0.0f);
  };
  p.isobar = [](int kind, float q) { hpisobar(kind, q); };
  p.isotherm = [](float t, float bottom) { isotherm_from(t, bottom); };
  p.dry_adiabat = [](float theta) { hpdry_adiabat(theta); };
  // An empty callback leaves the mixing-ratio lines off the page.
  p.mixing_ratio = [](float, float) {};
  skewt_background(kPrintBackground, p);
}

void overlay() {
  trace_write("Drawing overlay data\n");
  // The routines ending in 2 read the current sounding like their plain twins. Only this wrapper
  // makes them draw the earlier one, and the shading of 20 and 30 percent sets it apart in grey.
  with_previous_sounding(0, [] {
    pen(kLineSolid, 0.75f, 20);
    hptrace_temp2();
    hptrace_dwpt2();
    pen(kLineSolid, 0.25f, 30);
    hpplot_barbs2();
  });
}

void traces() {
  // Needed again after the overlay, whose barb column lifts the clip.
  clip_box();
  pen(kLineSolid, 0.75f);
  hptrace_temp();
  pen(kLineSolid, 0.75f);
  hptrace_dwpt();
  pen(kLineDotted, 0.25f);
  hptrace_vtmp();
  pen(kLineDotted, 0.25f);
  hptrace_wetbulb();
}

// The surface parcel when it has more CAPE than the most unstable of the
// lowest 400 mb, else that one; left defined.
void choose_parcel() {
  const float sb = lift(1, 0.0f).cape;
  // Each lift leaves its own parcel defined, so after this one the most unstable parcel stands and
  // the surface parcel needs defining again only if it wins. Surface 1500 against 1200 picks the
  // surface; equal values keep the most unstable.
  const float mu = lift(3, 400.0f).cape;
  if (sb > mu) define_parcel(1, 0.0f);
}

void profile_trace(ProfileTrace kind) {
  if (!levels_with({"PRES", "TEMP"})) return;
  // Only the temperature trace can do without dewpoints; the other kinds are not drawn when the
  // column is absent.
  if (kind != ProfileTrace::kTemp && getParmIndex("DWPT") < 0) return;
  Polyline pl;
  profile_trace_points(kind, LevelCheck::kPage, [&](float t, float p) { pl.to(diagram(t, p)); });
}

// The barb column at x: a barb for each level with a wind that lies more
// than 400 m above the last barbed level. Both columns start below the
// surface, so the lowest wind always gets its barb.
void barb_column(int x, int kind) {
  if (!levels_with({"PRES", "HGHT", "SPED", "DRCT"})) return;
  // The column stands to the right of the frame, outside the skew-T's clip. The clip stays lifted
  // afterwards.
  page_unclip();
  line({x, hsk.top}, {x, hsk.bottom});
  // The overlay's column measures from a pressure, the current one from
  // the barbed height.
  const BarbColumnRule rule{kind == 0 ? BarbSpacing::kFromHeight : BarbSpacing::kFromPressure, LevelCheck::kPage};
  barb_column_levels(rule, [&](float p, float d, float s) { hpwind_barb(x, hppres_to_pix(p), 45, kind, d, s); });
}

// The parcel's virtual temperature at q on its moist adiabat from the LCL.
float moist_vtmp(float plcl, float tlcl, float q) {
  const float t = wetlift(plcl, tlcl, q);
  // Above the LCL the parcel is saturated, so its dewpoint equals its temperature and t goes in
  // twice.
  return virtemp(q, t, t);
}

float moist_temp(float plcl, float tlcl, float q) { return wetlift(plcl, tlcl, q); }

// The parcel trace from (p, t, td) up to 100 mb (parcel_path.h). virt: in
// virtual temperature.
void parcel_trace(float p, float t, float td, bool virt) {
  Polyline pl;
  parcel_trace_points(p, t, td, virt, LevelCheck::kPage, [&](float shown, float q) { pl.to(diagram(shown, q)); });
}

// The environment's virtual temperature at p.
float env_vtmp(float p) { return virtemp(p, i_temp(p, 0), i_dwpt(p, 0)); }

// The positive area of the current parcel: up the environment from the LFC
// to the EL, down the parcel's adiabat, filled at the shading. verbose:
// with the trace lines on standard output.
void cape_area(int shading, bool virt, bool verbose) {
  if (!levels_with({"PRES", "TEMP", "DWPT"})) return;
  ParcelResult r;
  // The LFC and EL must come from the same kind of lift as the edges drawn below: parcel for
  // virtual temperature, parcelx for plain temperature.
  if (virt) {
    r = lift_current();
  } else {
    parcelx(r, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  }
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  const float lfc = r.lfc_pres;
  // Without an EL the area runs up to the sounding's last level.
  const float el = qc(r.el_pres) ? r.el_pres : sndg_value(sndg_levels() - 1, pc);
  // The negated comparison also turns away a CAPE that is not a number. Positive pressures are
  // needed for the diagram and for the climb in q below.
  if (!(r.cape > 0.0f) || !qc(lfc) || lfc <= 0.0f || !qc(el) || el <= 0.0f) return;
  const float tl = virt ? env_vtmp(lfc) : i_temp(lfc, 0);
  if (!qc(tl)) return;
  if (verbose) trace_write("Beginning to trace up VTMP line\n");
  // The LFC seldom falls on a level, so the outline starts at the environment's interpolated value
  // there.
  const Pt start = diagram(tl, lfc);
  std::vector<PagePoint> area{{start.x, start.y}};
  if (verbose) trace_write("Looping through VTMP\n");
  int i = 0;
  while (i < sndg_levels() && sndg_value(i, pc) > lfc) ++i;
  for (; i < sndg_levels(); ++i) {
    const float p = sndg_value(i, pc), t = sndg_value(i, tc);
    // Skips instead of stopping: a level with a missing value is bridged by a straight edge
    // between its neighbours.
    if (!qc(p) || !(p > el) || !qc(t)) continue;
    const Pt at = diagram(virt ? virtemp(p, t, sndg_value(i, dc)) : t, p);
    area.push_back({at.x, at.y});
    if (verbose) trace_printf("%d   %d\n", at.x, at.y);
  }
  float plcl, tlcl;
  drylift(plcl, tlcl, lplvals.pres, lplvals.temp, lplvals.dwpt);
  if (qc(plcl) && qc(tlcl)) {
    // Returns from the EL towards the LFC in 50 mb steps. With an EL of 200 and an LFC of 840 the
    // points are 200, 250 and so on to 800; the polygon's closing edge covers the rest.
    for (float q = el; q < lfc; q += 50.0f) {
      const Pt at = diagram(virt ? moist_vtmp(plcl, tlcl, q) : moist_temp(plcl, tlcl, q), q);
      area.push_back({at.x, at.y});
    }
  }
  // The last field makes the fill see-through, so the lines beneath stay visible. It also leaves
  // transparency on, which hpdraw_hodo has to turn off.
  page_polygon(area, {PageFill::Kind::kShaded, shading, true});
}

// ---- hodograph -----------------------------------------------------------

void hodo_axes() {
  hodo_axes_lines(hho, hodo_pixel);
  hodo_ring_ticks(hho, hodo_pixel, 30, [](std::string_view t, Pixel p, bool across) {
    // Ticks reach 30 units from the axis, so the numbers go 50 to the right of the vertical axis
    // and 80 below the horizontal one.
    if (across)
      label(t, p.x + 50, p.y + 30, 6, 0);
    else
      label(t, p.x - 50, p.y + 80, 6, 0);
  });
}

// ---- vertical motion ---------------------------------------------------------

float omega_width(int n) {
  // n is whole microbars per second without sign. The limits are exclusive: 15 gives a width of
  // 0.35, 16 gives 0.5.
  if (n > 15) return 0.5f;
  if (n > 10) return 0.35f;
  if (n > 5) return 0.1f;
  return 0.05f;
}

void omega_guides(int d) {
  pen(kLineSolid, 0.2f);
  line({d, hsk.top}, {d, hsk.bottom});
  pen(kLineDotted, 0.1f);
  // The dotted lines lie 150 units either side of d, which is hsk.right + 1900. At 15 units per
  // microbar/s they mark 10 up and 10 down, and the cap drawn below spans 20 either way.
  for (int x : {hsk.right + 2050, hsk.right + 1750}) line({x, hsk.top}, {x, hsk.bottom});
  pen(kLineSolid, 0.2f);
  line({hsk.right + 1600, hsk.top}, {hsk.right + 2200, hsk.top});
  centred("VVEL (Mbps)", d, hsk.top - 95, 7, 3);
  centred("Down     Up   ", d, hsk.top - 15, 7, 3);
}

// ---- the print -----------------------------------------------------------------

// Formatting in the C locale for one print, whatever the program set.
class CLocale {
 public:
  // c_ is declared before old_ and so is built first, which old_'s initialiser depends on. If
  // newlocale fails, both stay null and the print goes on in the locale already in force.
  CLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))), old_(c_ ? uselocale(c_) : nullptr) {}
  ~CLocale() {
    if (!c_) return;
    // The earlier locale must be back in force before the C one is freed, since a locale in use
    // may not be freed. uselocale acts on the calling thread alone.
    uselocale(old_);
    freelocale(c_);
  }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

 private:
  locale_t c_;
  locale_t old_;
};

HpglPrint report(int status, std::string message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return {status, std::move(message)};
}

void write_page(std::FILE* fp) {
  hpgl_setup(fp);
  // Takes effect after the setup commands, which go straight to fp. It ends with this function,
  // before the caller closes the file.
  PlotCanvas on(fp);
  select_pen(1, kLineSolid, 100, 1.0f);
  hpdraw_skewt();
  hpdraw_hodo();
  // Worked out once, so the parcel and thermo tables print from the same values.
  const PageOneValues values = page_one_values(PageForm::kPrint);
  hpwrite_parcel(fp, values);
  hpwrite_thermo(fp, values);
  hpwrite_winds(fp);
  hpwrite_storm(fp);
  hpplot_uvvs();
  broma_label(75, 9845);
}

}  // namespace

HpglPrint print_sounding_hpgl() {
  CLocale c_numbers;
  // Holds the user's parcel from before the page is drawn, because choosing the page's parcel
  // overwrites lplvals.
  PanelParcel users_parcel(RestoreForm::kTable);
  const std::string path = plot_file_path();
  // The printer port names the file (cut to its field); it is opened and
  // spooled by its whole path.
  config.printer_port = path;
  PlotFile fp = open_printer();
  if (!fp) {
    // Kept before the bell is written, as output to stdout may change errno.
    const int e = errno;
    std::fputc('\a', stdout);
    std::fflush(stdout);
    return report(HPGL_NO_FILE, strformat("Print failed: cannot create the plot file %s (%s)",
                                          path.empty() ? kPlotFileName.data() : path.c_str(), std::strerror(e)));
  }
  write_page(fp.get());
  // Closing flushes the last buffered commands, so it has to come before spool_file takes the file
  // by its path.
  const bool written = hpclose_printer(fp);
  const int e = errno;
  // Comes before the write check, so a failed print gives the user's parcel back as well. errno
  // was saved above because this call may change it.
  users_parcel.restore();
  if (!written)
    return report(HPGL_WRITE_FAILED,
                  strformat("Print failed: cannot write the plot file %s (%s)", path.c_str(), std::strerror(e)));
  const SpoolResult spooled = spool_file(path);
  // A spooler that could not be started and one that ran but failed give different status codes.
  if (spooled.status == SpoolResult::kNotRun)
    return report(HPGL_SPOOL_NOT_RUN, "Print failed: " + spooled.message);
  if (spooled.status == SpoolResult::kFailed) return report(HPGL_SPOOL_FAILED, "Print failed: " + spooled.message);
  return {HPGL_OK, "Sounding sent to the printer."};
}

namespace {

void hpdraw_skewt() {
  // The titles stand above the frame, so they go first, while no clip is in force.
  titles();
  background();
  if (overlay_previous == 1) overlay();
  traces();
  pen(kLineSolid, 0.25f);
  hpplot_barbs();
  pen(kLineSolid, 0.25f);
  hpplot_elevs();
  // Must come before the two calls below: the trace takes its start from lplvals, and the CAPE
  // area lifts the same definition.
  choose_parcel();
  pen(kLineDashed, 0.35f);
  hptrace_parcel(lplvals.pres, lplvals.temp, lplvals.dwpt);
  hpfill_cape(20);
}

void hpisobar(int kind, float p) {
  const int y = hppres_to_pix(p);
  // Only kind 0 gets its pressure printed, to the left of the frame, and so only it has to lift
  // the clip and set it again.
  if (kind != 0) {
    isobar_line(hsk, p, 100);
    return;
  }
  page_unclip();
  label(strformat("%d", static_cast<int>(p)), hsk.left - 355, y + 60, 10, 0);
  clip_box();
  isobar_line(hsk, p, 0);
}

// Starts from the same bottom pressure as the background, so a single isotherm falls on the one
// drawn there.
void hpisotherm(float t) { isotherm_from(t, kPrintBackground.isotherm_bottom); }

void hpdry_adiabat(float theta) {
  dry_adiabat_line(hsk, theta, kPrintBackground.adiabat_bottom);
}

void hptrace_temp() { profile_trace(ProfileTrace::kTemp); }
void hptrace_dwpt() { profile_trace(ProfileTrace::kDwpt); }
void hptrace_vtmp() { profile_trace(ProfileTrace::kVtmp); }
void hptrace_wetbulb() { profile_trace(ProfileTrace::kWetbulb); }
void hptrace_temp2() { profile_trace(ProfileTrace::kTemp); }
void hptrace_dwpt2() { profile_trace(ProfileTrace::kDwpt); }

// The two columns stand 300 units apart, so the barbs of both soundings can be read side by side.
void hpplot_barbs() { barb_column(hsk.right + 500, 0); }
void hpplot_barbs2() { barb_column(hsk.right + 800, 1); }

void hpwind_barb(int x, int y, int size, int kind, float dir, float spd) {
  draw_wind_barb(dir, spd, x, y, size, kind == 0 ? kPrintBarbStyle : kPrintLightBarbStyle);
}

void hpplot_elevs() {
  if (!levels_with({"PRES", "HGHT"})) return;
  const int pc = getParmIndex("PRES"), hc = getParmIndex("HGHT");
  const int r = hsk.right;
  page_unclip();
  line({r + 1200, hsk.top}, {r + 1200, hsk.bottom});
  line({r + 900, hsk.top}, {r + 1500, hsk.top});
  label("MSL", r + 1125, hsk.top - 95, 7, 3);
  label("kft     km", r + 1000, hsk.top - 15, 7, 3);
  const int s = sfc();
  const float ps = sndg_value(s, pc), zs = sndg_value(s, hc);
  // The surface mark needs both values and a positive pressure; without them the scale is still
  // drawn, only without the mark.
  if (qc(ps) && qc(zs) && ps > 0.0f) {
    const int ys = hppres_to_pix(ps);
    line({r + 1150, ys}, {r + 1250, ys});
    label(strformat("%d m", static_cast<int>(zs)), r + 1300, ys + 30, 7, 0);
    label(strformat("%d ft", static_cast<int>(mtof(zs))), r + 800, ys + 30, 7, 0);
  }
  // The top is a checked height, so the ticks are bounded.
  const float top = sndg_value(sndg_levels() - 1, hc);
  if (!qc(top)) return;
  // Kilometre ticks go to the right of the axis at r + 1200, ticks of thousands of feet to the
  // left. The top itself is excluded: 12000 m, about 39370 ft, gives 1 to 11 on the right and 5 to
  // 35 on the left.
  for (int h = 1000; static_cast<float>(h) < top; h += 1000) {
    const float p = i_pres(static_cast<float>(h));
    // Leaves out heights at or above 100 mb; the negated form also skips a pressure that is not a
    // number.
    if (!(p > 100.0f)) continue;
    const int y = hppres_to_pix(p);
    line({r + 1200, y}, {r + 1250, y});
    label(strformat("%d", h / 1000), r + 1300, y + 30, 7, 0);
  }
  const float top_ft = mtof(top);
  for (int f = 5000; static_cast<float>(f) < top_ft; f += 5000) {
    const float p = i_pres(ftom(static_cast<float>(f)));
    if (!(p > 100.0f)) continue;
    const int y = hppres_to_pix(p);
    line({r + 1150, y}, {r + 1200, y});
    label(strformat("%d", f / 1000), r + 1000, y + 30, 7, 0);
  }
}

void hptrace_parcel(float p, float t, float td) { parcel_trace(p, t, td, true); }

void hpfill_cape(int shading) { cape_area(shading, true, true); }

void hpdraw_hodo() {
  // The CAPE area left transparency on. With it still on, the blank fill below would let the
  // skew-T show through.
  page_transparent(false);
  page_clip(hho.left, hho.top, hho.right, hho.bottom);
  // A shading of 0 fills with white and blanks what was drawn under the box. The second rectangle
  // then draws the frame.
  page_rectangle(hho.left, hho.top, hho.right, hho.bottom, {PageFill::Kind::kShaded, 0});
  pen(kLineSolid, 0.75f);
  page_rectangle(hho.left, hho.top, hho.right, hho.bottom);
  pen(kLineSolid, 0.1f);
  hodo_axes();
  pen(kLineSolid, 0.1f);
  hphodo_circs();
  if (overlay_previous == 1) {
    // The earlier sounding's grey trace goes first, so the current one lies over it.
    with_previous_sounding(0, [] {
      pen(kLineSolid, 0.75f, 20);
      hptrace_hodo2();
    });
  }
  pen(kLineSolid, 0.75f);
  hptrace_hodo();
  hplabel_hodo();
}

void hphodo_circs() { hodo_rings(hho, hodo_pixel, RingRadius::kNorthSouth); }

void hptrace_hodo() {
  if (!levels_with({"SPED", "DRCT"})) return;
  Polyline pl;
  hodo_trace_levels(std::nullopt, [&](float, float d, float s) { pl.to(hodo(d, s)); });
}

// Draws whatever sounding is current; the caller's with_previous_sounding makes it the earlier
// one.
void hptrace_hodo2() { hptrace_hodo(); }

void hplabel_hodo() {
  for (int km : {1, 2, 3, 5, 10, 15}) {
    const float p = pres_agl(km * 1000.0f);
    const float d = i_wdir(p, 0), s = i_wspd(p, 0);
    // A height without a pressure or a wind gets no number, so a short sounding simply shows fewer
    // of them.
    if (!qc(p) || !qc(d) || !qc(s)) continue;
    const Pt at = hodo(d, s);
    label(strformat("%d", km), at.x - 60, at.y - 60, 8, 3);
  }
  // Both numbers are cut, not rounded: 239.8 prints as 239.
  const std::string motion = qc(st_dir) && qc(st_spd)
                                 ? strformat("%d / %d kt", static_cast<int>(st_dir), static_cast<int>(st_spd))
                                 : std::string("M / M");
  label(motion, hho.left + 50, hho.top + 150, 9, 0);
}

void hpplot_uvvs() {
  if (!levels_with({"PRES", "OMEG"})) return;
  // hpdraw_hodo ends with its own box still set as the clip, and this column lies outside it.
  page_unclip();
  pen(kLineSolid, 0.25f);
  const int d = hsk.right + 1900;
  const int bars = omega_bar_levels(LevelCheck::kPage, [&](float p, float w) {
    // The factor 1000 turns mb/s into microbars/s: -0.0125 gives 12 and a width of 0.35. The pen
    // is chosen again for each bar.
    pen(kLineSolid, omega_width(std::abs(static_cast<int>(w * 1000.0f))));
    const int y = hppres_to_pix(p);
    // Between the column's caps: 20 microbars/s either way.
    const int end = std::clamp(static_cast<int>(static_cast<float>(d) - 15.0f * w * 1000.0f), d - 300, d + 300);
    line({d, y}, {end, y});
  });
  // With fewer than six bars the column gets no axis, guides or heading.
  if (bars >= 6) omega_guides(d);
}

void broma_label(int x, int y) {
  label("Output produced by:", x + 25, y + 80, 5, 3);
  label(std::string(kProgramName) + " v" + std::string(kProgramVersion), x + 25, y + 160, 5, 3);
  label("Sounding analysis and display", x + 25, y + 240, 5, 3);
  pen(kLineSolid, 0.3f);
  page_rectangle(x, y, x + 2315, y + 280);
}

void hptrace_parcelx(float p, float t, float td) { parcel_trace(p, t, td, false); }

void hpfill_capex(int shading) { cape_area(shading, false, false); }

void hplvldata(std::string_view name, int x, int y, float p) {
  right(name, x + 400, y, 9, 0);
  // A missing pressure prints M in both columns, since the height is derived from it.
  if (qc(p)) {
    // Texts end at x + 400, x + 1100 and x + 2100, so rows printed at the same x line up by their
    // last character.
    right(qc2("mb", 0, p), x + 1100, y, 9, 0);
    right(qc2("ft", 0, mtof(hght_agl(p))), x + 2100, y, 9, 0);
  } else {
    right("M", x + 1100, y, 9, 0);
    right("M", x + 2100, y, 9, 0);
  }
}

}  // namespace

// Each public routine draws on the plot file it is given, alone or within
// the page.
template <typename... A>
void on_plot(std::FILE* fp, void (*draw)(A...), A... args) {
  // Lives only for this call, so a back end it swapped in goes away once draw returns.
  PlotCanvas on(fp);
  draw(args...);
}

// The name covers this function and the one without a file. The arguments after it decide which is
// meant: none here, so void() is taken and the function does not call itself.
void hpdraw_skewt(std::FILE* fp) { on_plot(fp, hpdraw_skewt); }
// The arguments must have exactly the parameters' types, because A is deduced from them too; an
// int passed for the float p would not compile.
void hpisobar(std::FILE* fp, int kind, float p) { on_plot(fp, hpisobar, kind, p); }
void hpisotherm(std::FILE* fp, float t) { on_plot(fp, hpisotherm, t); }
void hpdry_adiabat(std::FILE* fp, float theta) { on_plot(fp, hpdry_adiabat, theta); }
void hptrace_temp(std::FILE* fp) { on_plot(fp, hptrace_temp); }
void hptrace_dwpt(std::FILE* fp) { on_plot(fp, hptrace_dwpt); }
void hptrace_vtmp(std::FILE* fp) { on_plot(fp, hptrace_vtmp); }
void hptrace_wetbulb(std::FILE* fp) { on_plot(fp, hptrace_wetbulb); }
// Draws the sounding that is current, as does hptrace_dwpt2; a caller who wants the earlier one
// must switch to it first.
void hptrace_temp2(std::FILE* fp) { on_plot(fp, hptrace_temp2); }
void hptrace_dwpt2(std::FILE* fp) { on_plot(fp, hptrace_dwpt2); }
void hpplot_barbs(std::FILE* fp) { on_plot(fp, hpplot_barbs); }
void hpplot_barbs2(std::FILE* fp) { on_plot(fp, hpplot_barbs2); }
void hpwind_barb(std::FILE* fp, int x, int y, int size, int kind, float dir, float spd) {
  on_plot(fp, hpwind_barb, x, y, size, kind, dir, spd);
}
void hpplot_elevs(std::FILE* fp) { on_plot(fp, hpplot_elevs); }
void hptrace_parcel(std::FILE* fp, float p, float t, float td) { on_plot(fp, hptrace_parcel, p, t, td); }
// Fills for the parcel defined at the time of the call; choose_parcel is not run here.
void hpfill_cape(std::FILE* fp, int shading) { on_plot(fp, hpfill_cape, shading); }
void hpdraw_hodo(std::FILE* fp) { on_plot(fp, hpdraw_hodo); }
void hphodo_circs(std::FILE* fp) { on_plot(fp, hphodo_circs); }
void hptrace_hodo(std::FILE* fp) { on_plot(fp, hptrace_hodo); }
void hptrace_hodo2(std::FILE* fp) { on_plot(fp, hptrace_hodo2); }
void hplabel_hodo(std::FILE* fp) { on_plot(fp, hplabel_hodo); }
void hpplot_uvvs(std::FILE* fp) { on_plot(fp, hpplot_uvvs); }
void broma_label(std::FILE* fp, int x, int y) { on_plot(fp, broma_label, x, y); }
void hptrace_parcelx(std::FILE* fp, float p, float t, float td) { on_plot(fp, hptrace_parcelx, p, t, td); }
void hpfill_capex(std::FILE* fp, int shading) { on_plot(fp, hpfill_capex, shading); }
// label is already a string_view, the type the inner routine takes, so the deduction of A agrees
// on both sides.
void hplvldata(std::FILE* fp, std::string_view label, int x, int y, float p) { on_plot(fp, hplvldata, label, x, y, p); }

}  // namespace broma
