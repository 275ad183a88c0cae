// The possible watch type: its inputs from the current sounding, the rules
// that give the category, its box under the hodograph, and the category
// alone for the host program.
#include "app/pages/watch_type.h"

#include "app/core/composites.h"
#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/render/layout.h"

namespace broma {

// Turns the current sounding into a possible watch category. The inputs are gathered into one
// struct, passed to this hook if it is set, and then run through an ordered list of rules. The
// hook receives the struct by reference after the parcel has been restored, so it can change what
// the rules see; null means that no hook runs. One entry point draws the result in a box by the
// hodograph, the other only returns the category.
void (*watch_inputs_hook)(WatchInputs&) = nullptr;

namespace {

// Lifts the parcel held in lplvals, so it belongs directly after a define_parcel call.
float lift(ParcelResult& pcl) { return parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt); }

// Comparisons in which a missing value never passes.
bool ge(float a, float b) { return qc(a) && a >= b; }
// The check matters most here: a missing value is a large negative number and would otherwise pass
// as below any limit.
bool lt(float a, float b) { return qc(a) && a < b; }
// Asks for a base height of exactly 0 m, so a layer starting even slightly above the ground does
// not count.
bool surface_based(float ebot) { return qc(ebot) && ebot == 0.0f; }

float mean_of(float a, float b) { return qc(a) && qc(b) ? (a + b) / 2.0f : RMISSD; }

struct Category {
  const char* text;
  short colour;
  // Offset of the text from the box's left edge, chosen per text because the lengths differ.
  int x;
};
// Indexed directly by the number watch_rule returns, so the order must match the kWatch constants.
const Category kCategories[] = {{"NONE", 19, 50},    {"MRGL SVR", 26, 40}, {"SVR", 6, 60},
                                {"mrgl TOR", 2, 40}, {"TOR", 2, 45},       {"PDS TOR", 7, 45}};

}  // namespace

// Selects three parcels in turn and reads each one's results before the next replaces it. The
// parcel found on entry is put back before the hook runs.
WatchInputs watch_inputs() {
  WatchInputs in;
  PanelParcel keep;
  const float psfc = sndg_value(sfc(), getParmIndex("PRES"));
  ParcelResult pcl;
  define_parcel(1, 0.0f);
  lift(pcl);
  in.sblcl = hght_agl(pcl.lcl_pres);
  in.stpf = sigtorn_fixed(st_dir, st_spd);
  define_parcel(4, 100.0f);
  // Starts from a fresh struct so that no result of the previous parcel can be left in a field.
  pcl = ParcelResult{};
  lift(pcl);
  in.mlcape = pcl.cape;
  in.mllcl = hght_agl(pcl.lcl_pres);
  in.stpc = sigtorn_cin(st_dir, st_spd);
  define_parcel(3, 400.0f);
  pcl = ParcelResult{};
  lift(pcl);
  in.mucape = pcl.cape;
  in.mucin = pcl.cin;
  float src = RMISSD, down = RMISSD;
  in.dcape = dcape(src, down);
  float lr75 = RMISSD;
  lapse_rate(lr75, 700.0f, 500.0f);
  float u, v, d;
  wind_shear(u, v, d, in.shr6, psfc, pres_agl(6000.0f));
  wind_shear(u, v, d, in.shr8, psfc, pres_agl(8000.0f));
  // Relies on lplvals still holding the parcel from define_parcel(3, ...), the one that gave
  // mucape.
  const float mixr = qc(lplvals.pres) && qc(lplvals.dwpt) ? mixratio(lplvals.pres, lplvals.dwpt) : RMISSD;
  const float t500 = i_temp(500.0f, 0);
  float pfrz = RMISSD;
  temp_lvl(pfrz, 0.0f);
  const float fzl = hght_agl(pfrz);  // metres, as sig_hail takes it
  in.ship = sig_hail(in.mucape, mixr, lr75, t500, kt_to_mps(in.shr6), fzl, in.mucin, 0.0f, 0.0f, 25.0f, in.mlcape);
  in.scp = scp(st_dir, st_spd);
  in.wind = damaging_wind();
  float s = RMISSD;
  sr_wind(u, v, d, s, pres_agl(4000.0f), pres_agl(6000.0f), st_dir, st_spd);
  in.srw46 = s;
  float pos, neg;
  in.srh1 = helicity(pos, neg, 0.0f, 1000.0f, st_dir, st_spd);
  // The current sounding's own layer, as the composites compute it.
  float bot = RMISSD, top = RMISSD;
  effective_inflow_layer(bot, top, 100.0f, -250.0f);
  // The base is a pressure, so the test rejects both zero and the negative missing value.
  const bool layer = bot >= 1.0f && qc(top);
  in.ebot = layer ? hght_agl(bot) : RMISSD;
  const float etop = layer ? hght_agl(top) : RMISSD;
  in.esrh = layer && qc(in.ebot) && qc(etop) ? helicity(pos, neg, in.ebot, etop, st_dir, st_spd) : RMISSD;
  const float p1 = qc(psfc) ? pres_agl(1000.0f) : RMISSD;
  float lr01 = RMISSD;
  if (qc(psfc) && qc(p1)) lapse_rate(lr01, psfc, p1);
  in.lr01 = lr01;
  float rh_mid = RMISSD, rh_low = RMISSD;
  if (qc(psfc)) {
    // With a surface pressure of 1000 mb the two layers are 850 to 650 mb and 1000 to 850 mb.
    // Their plain average is used, and it is missing if either one is.
    mean_relhum(rh_mid, psfc - 150.0f, psfc - 350.0f);
    mean_relhum(rh_low, psfc, psfc - 150.0f);
  }
  in.rh = mean_of(rh_mid, rh_low);
  in.mcs = coniglio1();
  const float shr6_mps = kt_to_mps(in.shr6);
  // The shear is in m/s here: 20 m/s and 1500 J/kg give 30000, just enough for rule 10.
  in.shrxcape = qc(shr6_mps) && qc(in.mlcape) ? shr6_mps * in.mlcape : RMISSD;
  keep.restore();
  if (watch_inputs_hook) watch_inputs_hook(in);
  return in;
}

// Goes down the list and returns the first rule that holds, so more severe categories must stand
// above weaker ones. The rule's number goes out through the reference.
int watch_rule(const WatchInputs& in, short& rule) {
  const bool sb = surface_based(in.ebot);
  const bool stp1 = ge(in.stpc, 1.0f) || ge(in.stpf, 1.0f);
  struct Rule {
    short number;
    bool holds;
    int category;
  };
  // Rules 1 to 7 need a layer based at the ground, so an elevated one can reach SVR at most. For
  // example, an stpc of 1.2 with an shr8 of 45 gives TOR by rule 4 when surface based; otherwise,
  // with a mucin of -30, it gives SVR by rule 8. The mucin tests pass when inhibition is no
  // stronger than the limit.
  const Rule rules[] = {
      {1,
       ge(in.stpc, 3) && ge(in.stpf, 3) && ge(in.srh1, 150) && ge(in.esrh, 150) && ge(in.srw46, 15) &&
           ge(in.shr8, 40) && lt(in.sblcl, 1000) && lt(in.mllcl, 1100) && ge(in.lr01, 5) && sb,
       kWatchPdsTornado},
      {3, (ge(in.stpc, 3) || ge(in.stpf, 4)) && sb, kWatchTornado},
      {4, stp1 && (ge(in.srw46, 15) || ge(in.shr8, 40)) && sb, kWatchTornado},
      {5, stp1 && ge(in.rh, 60) && ge(in.lr01, 5) && sb, kWatchTornado},
      {6, stp1 && sb, kWatchMarginalTornado},
      {7, ((ge(in.stpc, 0.5f) && ge(in.esrh, 150)) || (ge(in.stpf, 0.5f) && ge(in.srh1, 150))) && sb,
       kWatchMarginalTornado},
      {8, (ge(in.stpf, 1) || ge(in.scp, 4) || ge(in.stpc, 1)) && ge(in.mucin, -50), kWatchSevere},
      {9, ge(in.scp, 2) && (ge(in.ship, 1) || ge(in.dcape, 750)) && ge(in.mucin, -50), kWatchSevere},
      {10, ge(in.shrxcape, 30000) && ge(in.mcs, 0.6f) && ge(in.mucin, -50), kWatchSevere},
      {11, ge(in.mucin, -75) && (ge(in.wind, 0.5f) || ge(in.ship, 0.5f) || ge(in.scp, 0.5f)), kWatchMarginalSevere},
  };
  for (const Rule& r : rules)
    if (r.holds) {
      rule = r.number;
      return r.category;
    }
  // Zero is no rule's number, so it tells the caller that nothing held.
  rule = 0;
  return kWatchNone;
}

// Draws the box and returns the category. Either pointer may be null when the caller does not want
// that value.
int ww_type(short* category, short* rule) {
  const int x0 = hov.left + 409, y0 = hov.bottom;
  setcliprgn(static_cast<short>(x0 + 2), static_cast<short>(y0 + 2), static_cast<short>(x0 + 143),
             static_cast<short>(y0 + 120));
  setcolor(colour::kBackground);
  setlinestyle(1, 1);
  // The filled rectangle clears the old content, so it must come before the outline and the text.
  rectangle(1, static_cast<short>(x0), static_cast<short>(y0), static_cast<short>(x0 + 146), static_cast<short>(y0 + 120));
  setcolor(colour::kForeground);
  rectangle(0, static_cast<short>(x0), static_cast<short>(y0), static_cast<short>(x0 + 146), static_cast<short>(y0 + 120));
  moveto(static_cast<short>(x0 + 2), static_cast<short>(y0 + 18));
  lineto(static_cast<short>(x0 + 146), static_cast<short>(y0 + 18));
  set_font(font::kBold);
  outgtext("Psbl Watch Type", x0 + 20, y0 + 3);
  if (category) *category = 0;
  if (rule) *rule = 0;
  short fired = 0;
  const int cat = watch_rule(watch_inputs(), fired);
  const Category& c = kCategories[cat];
  setcolor(c.colour);
  set_font(font::kBold);
  outgtext(c.text, x0 + c.x, y0 + 60);
  if (category) *category = static_cast<short>(cat);
  if (rule) *rule = fired;
  return cat;
}

void reset_watch_type_state() { watch_inputs_hook = nullptr; }

}  // namespace broma

// Gives a C caller the same category without drawing; the number of the rule that held is dropped.
extern "C" int molk_ww_type(void) {
  short rule = 0;
  return broma::watch_rule(broma::watch_inputs(), rule);
}
