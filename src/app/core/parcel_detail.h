#pragma once
// The lift itself, for the routines of the analysis core that lift many
// parcels through one snapshot of the current sounding.
#include "app/core/parcel.h"
#include "app/core/snapshot.h"

namespace broma::parcel_detail {

// What a lift fills: every field, or only the start, the bounds, the LCL,
// cape and cin (all the searches over single-level parcels read).
enum class Fields { kAll, kCapeCin };

// parcel() through the snapshot (null: no sounding), without the bulk
// Richardson number, which depends on the definition in lplvals: true when
// the walk ran to its end, which is when parcel() adds that number. The
// result is pcl.cape.
bool lift(const SoundingSnapshot* s, ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt,
          Fields fields);

// A lift of all fields as lift() leaves it, kept with the snapshot: a
// redraw asks for the same few parcels again and again.
struct Lift {
  ParcelResult r;
  bool walked = false;
};
const Lift& kept_lift(const SoundingSnapshot* s, float lower, float upper, float pres, float temp, float dwpt);

// CAPE and CIN of the parcel of level i's own pressure, temperature and dew
// point lifted from the surface to the top; found once per snapshot.
struct Buoyancy {
  float cape = -9999.0f;
  float cin = -9999.0f;
};
Buoyancy level_buoyancy(const SoundingSnapshot& s, int i);

}  // namespace broma::parcel_detail
