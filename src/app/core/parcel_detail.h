#pragma once
// The lift itself, for the routines of the analysis core that lift many
// parcels through one snapshot of the current sounding.
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/snapshot.h"

namespace broma::parcel_detail {

// parcel() through the snapshot (null: no sounding), without the bulk
// Richardson number, which depends on the definition in lplvals: true when
// the walk ran to its end, which is when parcel() adds that number. The
// result is pcl.cape.
bool lift(const SoundingSnapshot* s, ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt);

// A lift of all fields as lift() leaves it, kept with the snapshot: a
// redraw asks for the same few parcels again and again.
struct Lift {
  ParcelResult r;
  bool walked = false;
};
const Lift& kept_lift(const SoundingSnapshot* s, float lower, float upper, float pres, float temp, float dwpt);

// What the searches over single-level parcels ask of the parcel of level i's
// own pressure, temperature and dew point lifted from the surface to the
// top, as its CAPE and CIN would answer it. Each such parcel is lifted once
// per snapshot and only as far as the answers asked of it so far need.
// CAPE >= capelimit and CIN >= cinlimit (a missing CAPE does not pass):
bool level_passes(const SoundingSnapshot& s, int i, float capelimit, float cinlimit);
// CAPE <= capelimit or CIN <= cinlimit (a missing CAPE fails):
bool level_fails(const SoundingSnapshot& s, int i, float capelimit, float cinlimit);
// CAPE >= limit:
bool level_reaches(const SoundingSnapshot& s, int i, float limit);

// A question of a search over such parcels: one of the three above, or
// whether the CAPE is above 0 with a CIN of at least cinlimit.
struct LevelQuestion {
  enum Kind { kPasses, kFails, kReaches, kUncapped } kind;
  float capelimit;
  float cinlimit;
};

// Which levels a search asks, bottom up from its first: a level is asked,
// passed over, or ends the search unasked.
enum class Candidate { kAsk, kPass, kEnd };
using Candidates = std::function<Candidate(const SoundingSnapshot::Level&)>;

// The first level from level from up that candidates lets be asked whose
// parcel answers yes, and the level asked before it (-1 when it was the
// first); both -1 when none does. On a long sounding the parcels not yet
// settled are lifted across the work pool (common/parallel.h), each thread
// reading its own copy of the interpolation columns; the answer is the
// serial search's.
struct FirstAnswer {
  int level = -1;
  int before = -1;
};
FirstAnswer first_answering(const SoundingSnapshot& s, int from, const Candidates& candidates, const LevelQuestion& q);

// For each of levels, the CAPE of its parcel where that is above 0 with a
// CIN of at least cinlimit, else -9999; threaded as above.
std::vector<float> uncapped_capes(const SoundingSnapshot& s, std::span<const int> levels, float cinlimit);

// The searches above lift across the pool on soundings of at least levels
// levels (a negative number: the usual length, 300); tests set 0 to take
// that road on any sounding. Returns the length before.
int set_threaded_search_levels(int levels);

}  // namespace broma::parcel_detail
