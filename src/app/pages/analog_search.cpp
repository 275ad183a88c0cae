// The analog searches as the panels run them: the shears and helicities of
// their inputs, taken from the effective layer when it is elevated, and each
// search of its named list with its match lines on standard output.
#include "app/pages/analog_search.h"

#include <cstdio>
#include <vector>

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/hail/analogs.h"
#include "app/input/analog_lists.h"
#include "app/pages/panel_draw.h"
#include "common/trace.h"

namespace broma {

// Prepares wind inputs for the analog searches and wraps both searches so that they return the
// same result type. Each run calls its hook if one is set, searches into fresh lists, copies the
// kept matches with keep_matches and traces them. The shear and helicity functions read the shared
// effective layer, p_bot and p_top, and the storm motion, so those must be set beforehand.
void (*hail_search_hook)(const HailSearchInputs&) = nullptr;
void (*supercell_search_hook)(const SupercellSearchInputs&) = nullptr;

namespace {

constexpr std::size_t kListField = 15;

// The searches fill 15-character fields; the panels show 14 of them.
struct Lists {
  std::vector<std::string> names = std::vector<std::string>(kAnalogKept + 1, std::string(kListField, ' '));
  std::vector<float> values = std::vector<float>(kAnalogKept + 1, 0.0f);
};

void keep_matches(AnalogSearchResult& r, const Lists& l) {
  // close counts all close matches, while kept() stops at 14: with 20 close matches 14 are copied,
  // with 3 only 3.
  for (int i = 0; i < r.kept(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    r.names[k] = l.names[k].substr(0, kListField - 1);
    r.values[k] = l.values[k];
  }
}

}  // namespace

// A missing height for p_bot counts as not elevated, as does a layer that starts at the ground;
// callers then use their fixed layers.
bool elevated_effective_layer() {
  const float base = hght_agl(p_bot);
  return qc(base) && base > 0.0f;
}

void hail_search_shears(float& shr3, float& shr6, float& shr9) {
  float bottom = surface_pressure();
  float h3 = 3000.0f, h6 = 6000.0f, h9 = 9000.0f;
  if (elevated_effective_layer()) {
    const float top = hght_agl(p_top);
    bottom = p_bot;
    // These are heights above ground, not above p_bot: a top at 8000 m gives 2000, 4000 and 6000
    // m.
    h3 = qc(top) ? 0.25f * top : RMISSD;
    h6 = qc(top) ? 0.5f * top : RMISSD;
    h9 = qc(top) ? 0.75f * top : RMISSD;
  }
  shr6 = kt_to_mps(shear_kt(bottom, pres_agl(h6)));
  shr9 = kt_to_mps(shear_kt(bottom, pres_agl(h9)));
  shr3 = kt_to_mps(shear_kt(bottom, pres_agl(h3)));
}

float analog_helicity(float top_m) {
  float pos, neg;
  // top_m matters only here. Over an elevated layer, requests for 1000 m and 3000 m return the
  // same helicity.
  if (!elevated_effective_layer()) return helicity(pos, neg, 0.0f, top_m, st_dir, st_spd);
  const float top = hght_agl(p_top);
  if (!qc(top)) return RMISSD;
  return helicity(pos, neg, hght_agl(p_bot), top, st_dir, st_spd);
}

AnalogSearchResult run_hail_search(const HailSearchInputs& in) {
  if (hail_search_hook) hail_search_hook(in);
  AnalogSearchResult r;
  Lists l;
  int iret = 0;
  // The shears go in as 6, 9 and 3 km. All are floats, so the compiler would not notice a swap.
  sars_(in.mumr, in.mucape, in.t500, in.lr, in.shr6, in.shr9, in.shr3, 0.0f, in.srh, r.close, r.total, r.percent,
        r.mean_size, r.intermediate, l.names, l.values, sars_filename.view(), iret);
  keep_matches(r, l);
  trace_printf("%d High Quality HAIL Matches were found.\n", r.close);
  for (int i = 0; i < r.kept(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    trace_printf("HAIL match = %s  %.2f\n", r.names[k].c_str(), r.values[k]);
  }
  trace_printf("%.0f Total matches were found.\n", r.total);
  trace_printf("%.0f Percent were SIG HAIL.\n", r.percent);
  return r;
}

AnalogSearchResult run_supercell_search(const SupercellSearchInputs& in) {
  if (supercell_search_hook) supercell_search_hook(in);
  AnalogSearchResult r;
  Lists l;
  int iret = 0;
  // Here the 3 and 9 km shears and srh3 come after the list name, apart from shr6 and srh1.
  spvirdel_(in.mlcape, in.mllcl, in.t500, in.lr, in.shr6, in.srh1, r.close, r.total, r.percent, l.names, l.values,
            sup_filename.view(), in.shr3, in.shr9, in.srh3, iret);
  keep_matches(r, l);
  trace_printf("%d High Quality SUPERCELL Matches were found.\n", r.close);
  for (int i = 0; i < r.kept(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    trace_printf("SUPERCELL match = %s %.0f\n", r.names[k].c_str(), r.values[k]);
  }
  trace_printf("%.0f Total matches were found.\n", r.total);
  trace_printf("%.0f Percent were TOR.\n", r.percent);
  return r;
}

void reset_analog_search_state() {
  hail_search_hook = nullptr;
  supercell_search_hook = nullptr;
}

}  // namespace broma
