#pragma once
// The host road: a host display program installs a sounding it already
// holds as the current sounding and reads values back, with no window,
// file or history. Every call works on the current sounding, parcel and
// storm motion at the moment of the call; the host calls from one thread.
//
// A host row is seven floats, OMEG PRES HGHT TEMP DWPT DRCT SPED, stored
// unchanged (speeds in knots) in the installed column order PRES HGHT TEMP
// DWPT DRCT SPED OMEG. Rows come from the surface upward; nothing sorts
// them.
#include "app/core/sounding.h"
#include "common/export.h"

namespace broma {

inline constexpr int kHostRowValues = 7;
inline constexpr short kStaticLevels = 150;

// The static record: 150 rows of 7 values in each row table, the seven
// names; installing into it allocates nothing once it is wired. It is never
// freed. Exported under its own name: it is what getSoundingAndInit hands
// the host.
extern "C" BROMA_EXPORT Sounding staticSounding;

// Frees the heap record the host road owns and unwires the static record
// (clearing the current sounding first when the static record is current,
// as reset_core_state does).
void reset_host_state();

}  // namespace broma

extern "C" {

// A parcel definition as the host holds it.
struct HostLplValues {
  char desc[40];
  float pres;
  float temp;
  float dwpt;
  float value;
  short type;
};

// The cloud layers of draw_Clouds: 102 four-byte slots.
struct HostCloudLayers {
  int n1;               // layers by curvature (0-20)
  float base1[20];      // mb
  float top1[20];       // mb
  int amount1[20];      // 1-3
  int n2;               // layers by dew-point depression (0-20)
  float base2[20];
  float top2[20];
};

// Wires the static record (names, 150 rows, "ARCH"); the static calls do it
// themselves when the host did not.
BROMA_EXPORT void initStaticGlobalsMem(void);
// Resets the static record for count levels (held to 0..150) and returns
// it; it does not make it current.
BROMA_EXPORT broma::Sounding* getSoundingAndInit(short count);
// Install count rows (the static record takes the first 150) with type as
// the data type and set the storm motion to the Bunkers right mover; the
// effective layer goes back to not computed (-999). 1, or 0 with nothing
// installed for no rows or a count below 1. populateSndgData frees only
// the heap record it installed before, never one it does not own.
BROMA_EXPORT int populateSndgDataStatic(const float* rows, int count, int type);
BROMA_EXPORT int populateSndgData(const float* rows, int count, int type);

// Null pointers are ignored by every getter.
BROMA_EXPORT void get_lpvaluesData(struct HostLplValues* out);  // leaves value alone
// Values at the surface level; 0 for an absent column or no sounding.
BROMA_EXPORT void get_surface(float* pres, float* temp, float* dwpt);
BROMA_EXPORT void get_surfaceWind(float* spd, float* dir);
// Recomputes the effective inflow layer (100 J/kg, -250 J/kg) into
// p_bot, p_top and hands it back.
BROMA_EXPORT void get_effectLayertopBotPres(float* top, float* bot);
BROMA_EXPORT void get_storm(float* spd, float* dir);
BROMA_EXPORT void set_storm(float spd, float dir);
// The current parcel (1 surface ... 6 mean effective layer), as the host
// picks it before reading values.
BROMA_EXPORT void define_parcel(short type, float value);

// Values at a pressure (mb), interpolated in log pressure; ipres takes a
// height above sea level. -9999 when not available.
BROMA_EXPORT float itemp(float pres);
BROMA_EXPORT float idwpt(float pres);
BROMA_EXPORT float ihght(float pres);
BROMA_EXPORT float iwndu(float pres);
BROMA_EXPORT float iwndv(float pres);
BROMA_EXPORT float iomeg(float pres);
BROMA_EXPORT float iwdir(float pres);
BROMA_EXPORT float iwspd(float pres);
BROMA_EXPORT float ivtmp(float pres);
BROMA_EXPORT float ipres(float hght);

// Significant-hail parameter; leaves p_bot, p_top at the effective layer
// it computed and the host's parcel restored.
BROMA_EXPORT float molk_ship(void);
// Bulk Richardson number of the current parcel over the whole sounding.
BROMA_EXPORT void molk_bulk_rich2(float* brn);
// Temperature at lower minus temperature at upper (m above ground).
BROMA_EXPORT float aglT(int lower, int upper);
// The lowest layer that warms upward: its bottom pressure and warming.
BROMA_EXPORT void low_inv(float* pres, float* dT);
// Lapse-rate read-out of the lowest layer with two temperatures.
BROMA_EXPORT void mix_height(float* pres, float* drct, float* sped, float* dtemp, float* lapse, float* maxdrct,
                             float* maxsped, short flag);
// Storm-relative wind at a surface-based effective bottom against the
// 0-500 m shear (degrees); -9999 for an elevated layer, none, or one not
// yet computed since the install.
BROMA_EXPORT float molk_criticalAngel(void);

// Dew-point depressions (C) bounding cloud amounts 1, 2, 3 at temperature t.
BROMA_EXPORT float F1(float t);
BROMA_EXPORT float F2(float t);
BROMA_EXPORT float F3(float t);
// 1 to 3, or 4 (no cloud).
BROMA_EXPORT int getCloudAmount(float t, float dd);
// Cloud layers by two methods, at most 20 each; reads columns 0-3 as
// PRES HGHT TEMP DWPT.
BROMA_EXPORT void draw_Clouds(struct HostCloudLayers* out);

}  // extern "C"
