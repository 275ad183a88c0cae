#pragma once
// The hail and supercell analog searches as the hail and analog panels run
// them: their inputs from the current sounding, the search of the list
// named by sars_filename or sup_filename, and the match lines printed on
// standard output. A list that does not open reports no matches.
#include <array>
#include <string>

#include "common/missing.h"

namespace broma {

// Close matches a search keeps by name.
inline constexpr int kAnalogKept = 14;

struct HailSearchInputs {
  float mumr = RMISSD, mucape = RMISSD, t500 = RMISSD, lr = RMISSD;
  float shr6 = RMISSD, shr9 = RMISSD, shr3 = RMISSD;  // m/s
  float srh = RMISSD;
};

struct SupercellSearchInputs {
  float mlcape = RMISSD, mllcl = RMISSD, t500 = RMISSD, lr = RMISSD;
  float shr6 = RMISSD, srh1 = RMISSD, shr3 = RMISSD, shr9 = RMISSD;  // kt
  float srh3 = RMISSD;
};

struct AnalogSearchResult {
  int close = 0;           // close matches, all counted
  float total = 0.0f;      // matches
  float percent = 0.0f;    // of them significant hail, or tornadic
  float mean_size = 0.0f;  // hail: intermediate matches and their mean size
  float intermediate = 0.0f;
  // The first close matches: date and station (14 characters) and the
  // reported size or the tornado category.
  std::array<std::string, kAnalogKept> names;
  std::array<float, kAnalogKept> values{};
  int kept() const { return close < kAnalogKept ? close : kAnalogKept; }
};

// The 0-3, 0-6 and 0-9 km shears (m/s) of the hail search: from the
// surface, or, on an elevated effective layer, from p_bot to a quarter,
// half and three quarters of p_top's height above ground.
void hail_search_shears(float& shr3, float& shr6, float& shr9);
// Whether the effective layer (p_bot) lies above the ground.
bool elevated_effective_layer();
// Helicity of a fixed layer above ground, or of the effective layer when it
// is elevated.
float analog_helicity(float top_m);

// The searches, each reading its list anew and printing its lines; a test
// may see the inputs through the hooks, called just before the search.
AnalogSearchResult run_hail_search(const HailSearchInputs& in);
AnalogSearchResult run_supercell_search(const SupercellSearchInputs& in);
extern void (*hail_search_hook)(const HailSearchInputs& in);
extern void (*supercell_search_hook)(const SupercellSearchInputs& in);

void reset_analog_search_state();

}  // namespace broma
