// The sounding-analog panel: the inputs of both searches from the panel's
// parcels, then a column of closest matches and a verdict for each.
#include "app/pages/analogs.h"

#include <array>
#include <cmath>

#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/pages/analog_search.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/state/display_state.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Draws the analog panel in one pass started by show_sars: it lifts two parcels, runs the hail
// search and draws its column and verdict, then does the same for supercells, reusing some hail
// inputs. The parcels are passed through the shared lplvals, which define_parcel sets and
// lift_current reads, so each lift must follow its own define_parcel. show_sars puts the earlier
// parcel back at the end.
constexpr int kHalf = 175;
// Shown in the columns; the searches keep more.
constexpr int kListed = 10;

float lift_current(ParcelResult& pcl) { return parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt); }

struct Parcels {
  float mlcape = RMISSD, mllcl = RMISSD, mucape = RMISSD, mumr = RMISSD;
};

Parcels lift_parcels() {
  Parcels p;
  define_parcel(4, 100.0f);
  ParcelResult ml;
  p.mlcape = lift_current(ml);
  p.mllcl = hght_agl(ml.lcl_pres);
  define_parcel(3, mu_layer);
  ParcelResult mu;
  p.mucape = lift_current(mu);
  // Must run while lplvals still describes the parcel of the define_parcel call just above; the
  // mixing ratio is missing if its pressure or dew point is.
  p.mumr = qc(lplvals.pres) && qc(lplvals.dwpt) ? mixratio(lplvals.pres, lplvals.dwpt) : RMISSD;
  return p;
}

void frame(int X, int Y) {
  page_box(X, Y);
  setcolor(colour::kWhite);
  set_font(font::kBold);
  draw_centred("SARS - Sounding Analog System", X, 2 * kHalf, Y + 5);
  draw_line(X, Y + 21, X + 350, Y + 21);
  draw_line(X + kHalf, Y + 21, X + kHalf, Y + 251);
  set_font(font::kSmall);
  draw_centred("SUPERCELL", X, kHalf, Y + 26);
  draw_centred("SGFNT HAIL", X + kHalf, kHalf, Y + 26);
  draw_centred("browse to ~dremalk / sup / snd / *", X, kHalf, Y + 41);
  draw_centred("browse to ~vuskar / hail / snd / *", X + kHalf, kHalf, Y + 41);
  draw_line(X + 10, Y + 56, X + 165, Y + 56);
  draw_line(X + 185, Y + 56, X + 340, Y + 56);
}

HailSearchInputs hail_inputs(const Parcels& p) {
  HailSearchInputs in;
  in.mumr = p.mumr;
  in.mucape = p.mucape;
  in.t500 = i_temp(500.0f, 0);
  lapse_rate(in.lr, 700.0f, 500.0f);
  hail_search_shears(in.shr3, in.shr6, in.shr9);
  // Over an elevated effective layer the 3000 m is ignored and the layer's own helicity is used;
  // supercell_inputs takes over the same value as srh3.
  in.srh = analog_helicity(3000.0f);
  return in;
}

void hail_column(const AnalogSearchResult& r, int X, int Y) {
  set_font(font::kSmall);
  if (r.close == 0) {
    setcolor(colour::kWhite);
    draw_text("No Quality HAIL Matches", X + 200, Y + 144);
  }
  // y is raised by 14 before each row and drawn 20 higher, so the first row is at Y + 71 and the
  // tenth at Y + 197, clear of the verdict at Y + 225.
  int y = Y + 77;
  for (int i = 0; i < r.kept() && i < kListed; ++i) {
    y += 14;
    const auto k = static_cast<std::size_t>(i);
    setcolor(hail_match_colour(r.values[k]));
    draw_text(r.names[k], X + 185, y - 20);
    draw_text(strformat("%.2f", r.values[k]), X + 285, y - 20);
  }
}

void hail_verdict(const AnalogSearchResult& r, int X, int Y) {
  set_font(font::kSmall);
  const char* label = "No Matches";
  short colour = 31;
  if (r.total > 0.0f) label = "Non-sig Hail";
  // Exactly 50 percent is enough here, whereas supercell_verdict asks for more than 50.
  if (r.percent >= 50.0f) {
    label = "**SIG HAIL!**";
    colour = 12;
  }
  setcolor(colour);
  if (r.percent >= 50.0f || r.total > 0.0f)
    draw_centred(strformat("(%.0f matches out of 1148 sndgs)", r.total), X + kHalf, kHalf, Y + 225);
  draw_centred(strformat("SARS:  %s  (%.0f%s SIG)", label, r.percent, "%"), X + kHalf, kHalf, Y + 239);
}

SupercellSearchInputs supercell_inputs(const Parcels& p, const HailSearchInputs& hail) {
  SupercellSearchInputs in;
  const float psfc = surface_pressure();
  in.mlcape = p.mlcape;
  in.mllcl = p.mllcl;
  in.t500 = hail.t500;
  in.lr = hail.lr;
  // Unlike the hail shears, these start at the surface even when the effective layer is elevated,
  // and they stay in knots. Only the helicities follow the layer.
  in.shr6 = shear_kt(psfc, pres_agl(6000.0f));
  in.shr9 = shear_kt(psfc, pres_agl(9000.0f));
  in.shr3 = shear_kt(psfc, pres_agl(3000.0f));
  in.srh1 = analog_helicity(1000.0f);
  in.srh3 = hail.srh;
  return in;
}

void supercell_column(const AnalogSearchResult& r, int X, int Y) {
  set_font(font::kSmall);
  if (r.close == 0) {
    setcolor(colour::kWhite);
    draw_text("No Quality SUPERCELL Matches", X + 10, Y + 143);
  }
  int y = Y + 76;
  for (int i = 0; i < r.kept() && i < kListed; ++i) {
    y += 14;
    const auto k = static_cast<std::size_t>(i);
    setcolor(tornado_category_colour(r.values[k]));
    draw_text(r.names[k], X + 15, y - 20);
    draw_text(tornado_category_word(r.values[k]), X + 115, y - 20);
  }
}

void supercell_verdict(const AnalogSearchResult& r, int X, int Y) {
  define_parcel(1, 0.0f);
  ParcelResult sb;
  // Below 100 J/kg for this parcel the verdict is left out, though the matches above it are
  // already drawn. Written as a negated test, it also stops on a CAPE that is not a number.
  if (!(lift_current(sb) >= 100.0f)) return;
  set_font(font::kSmall);
  const char* label = "No Matches";
  short colour = 31;
  if (r.total > 0.0f) label = "NONTOR";
  if (r.percent > 50.0f) {
    label = "**TOR!**";
    colour = 12;
  }
  setcolor(colour);
  // Centres in the left half with the current font, so set_font must come first: a text 95 wide
  // starts at X + 5 + (175 - 95) / 2 = X + 45.
  auto left_half = [&](const std::string& s, int y) { draw_text(s, X + 5 + (kHalf - getgtextextent(s)) / 2, y); };
  if (r.percent > 50.0f || r.total > 0.0f) left_half(strformat("(%.0f matches out of 856 sndgs)", r.total), Y + 225);
  left_half(strformat("SARS:  %s  (%.0f%s TOR)", label, r.percent, "%"), Y + 239);
}

}  // namespace

std::string tornado_category_word(float category) {
  static const std::array<const char*, 3> kWords = {"NONTOR", "WEAKTOR", "SIGTOR"};
  const float whole = std::trunc(category);
  // The range is checked before the cast, as the value becomes an array index. 1.9 is cut to 1 and
  // gives "WEAKTOR"; 3 falls through and is shown as "3".
  if (whole >= 0.0f && whole <= 2.0f) return kWords[static_cast<std::size_t>(whole)];
  return strformat("%.0f", category);
}

short tornado_category_colour(float category) {
  const float whole = std::trunc(category);
  if (whole <= 0.0f) return 18;
  if (whole <= 1.0f) return 6;
  return 2;
}

short hail_match_colour(float size) {
  // Sizes are cut to whole numbers first, so 0.75 gives 8, 1.75 gives 18 and 2.00 gives 5.
  const float whole = std::trunc(size);
  if (whole <= 0.0f) return 8;
  if (whole <= 1.0f) return 18;
  return 5;
}

void show_sars() {
  PanelParcel keep;
  temperature_level_marks();
  const Parcels parcels = lift_parcels();
  clip_whole();
  setlinestyle(1, 1);
  const int X = slot_left(kPanelAnalogs), Y = slot_top();
  frame(X, Y);
  const HailSearchInputs hail = hail_inputs(parcels);
  const AnalogSearchResult hail_found = run_hail_search(hail);
  hail_column(hail_found, X, Y);
  hail_verdict(hail_found, X, Y);
  const AnalogSearchResult supercells = run_supercell_search(supercell_inputs(parcels, hail));
  supercell_column(supercells, X, Y);
  supercell_verdict(supercells, X, Y);
  // Has to come after supercell_verdict, which defines yet another parcel.
  keep.restore();
}

}  // namespace broma
