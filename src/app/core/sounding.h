#pragma once
// The sounding record, the column registry and the current sounding.
//
// A record is created by newSounding and owned by one std::unique_ptr; the
// current-sounding globals only refer to it. Destroying a record that is
// current (freeSounding or the owner going away) empties the current-sounding
// state first, so the globals never refer to a freed record.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/export.h"
#include "common/fixed_text.h"
#include "common/missing.h"

namespace broma {

// Rows indexed by level, then column; every row is its own allocation.
using SndgRows = std::vector<std::vector<float>>;
// A name table: the column names of a record.
using ParmNames = std::vector<std::string>;

// A storm motion: degrees from which the storm moves, knots.
struct StormMotion {
  float dir = RMISSD;
  float spd = RMISSD;
};

struct Sounding {
  Sounding() = default;
  ~Sounding();
  Sounding(const Sounding&) = delete;
  Sounding& operator=(const Sounding&) = delete;

  ParmNames names;
  short nparms = 0;
  FixedText<8> stid{"UNKNOWN"};
  short data_type = -1;
  FixedText<16> time;
  short nlev = 0;
  SndgRows data;  // working rows
  short nlev_orig = 0;
  SndgRows orig;  // rows as loaded
  std::array<float, 4> reserved{RMISSD, RMISSD, RMISSD, RMISSD};
  float lat = 0.0f;
  float lon = 0.0f;
  // The storm motion the user set for this sounding; it comes back whenever
  // the sounding is current again, until Reset.
  std::optional<StormMotion> user_storm;
  // The user changed the working rows by hand since the load or Reset.
  bool edited = false;
};

// Current sounding. None of these owns anything.
extern Sounding* globalsndg;
extern SndgRows* sndg;
extern short numlvl;
extern SndgRows* origsndg;
extern const ParmNames* dsetparms;
extern short ndsetparms;
extern short origlvl;
extern SndgRows* sndg2;  // overlaid sounding; null means there is none

// Analysis settings (-999: not set). The storm motion is written only by
// the three operations below.
extern float st_dir;
extern float st_spd;
extern float bd_dir;
extern float bd_spd;
extern float p_bot;
extern float p_top;
extern float mu_layer;
extern float mml_layer;
extern float user_level;

// Restores the current-sounding state and the settings to their initial
// values. Frees nothing: records belong to their owners.
void reset_core_state();

// The storm motion of the sounding that has become current: the one the
// user set for it, else its default, the Bunkers right mover (none for a
// sounding whose first level lies at 100 mb or above).
void storm_motion_for_current();
// The user's storm motion, kept with the current sounding (if any).
void set_storm_motion(float dir, float spd);
// Reset: the current sounding forgets the user's storm motion and takes
// its default.
void default_storm_motion();

// The user's hand has changed the current sounding's working rows.
inline void mark_sounding_edited() {
  if (globalsndg) globalsndg->edited = true;
}
inline bool sounding_edited() { return globalsndg && globalsndg->edited; }

std::unique_ptr<Sounding> newSounding(short nparms, short nlev);
// Releases the record (if any) and leaves the pointer empty.
void freeSounding(std::unique_ptr<Sounding>& s);
template <class T>
void safefree(std::unique_ptr<T>& p) {
  if (p) p.reset();
}
void printSounding(const Sounding* s);

ParmNames defineParms(std::string_view text, short& count);
// Stores a copy of name at position, growing the table (capacity) by 8
// entries when position is not below it.
ParmNames& addParm(ParmNames& table, short& capacity, std::string_view name, short position);
int getParmIndex(std::string_view name);
// True when there is a current sounding whose parameters include every one
// of the names.
bool has_columns(std::initializer_list<std::string_view> names);
void freeParms(ParmNames& table, short count);
// The table must outlive its use as the searched names.
void setGlobalParms(const ParmNames* table, short count);

void changeGlobalSounding(Sounding* s);
Sounding* getGlobalSounding();
// The working rows as loaded again; the sounding is no longer edited.
void resetSoundingData();

// Counts the changes of the current sounding made through the core:
// installing or emptying it, a cell handed out by sndg_cell, levels removed,
// sorted or resampled. Code that writes rows in any other way calls
// sndg_changed() afterwards. What the analysis keeps between calls is
// dropped when the count moves (and checked against the rows as well).
std::uint64_t sndg_revision();
void sndg_changed();

// The pressures (mb) a sounding can hold. Below the floor the mixing ratio
// no longer means anything and no lift ends early; above the ceiling lies no
// surface on earth. The host installer cuts its rows at the floor; a layer
// search that starts from the surface pressure unchecked stops at the
// ceiling (the others start from valid values, at most 200000 mb, and end).
inline constexpr float kPressureFloor = 0.01f;
inline constexpr float kPressureCeiling = 2000.0f;

// A current record with its working rows.
inline bool have_sounding() { return globalsndg != nullptr && sndg != nullptr; }

// Number of current working levels that really exist in sndg (never more
// than the row table holds); 0 without a current sounding.
inline int sndg_levels() {
  if (!sndg || numlvl <= 0) return 0;
  const int n = static_cast<int>(sndg->size());
  return numlvl < n ? numlvl : n;
}

// Value of a working level's column; missing for a column of -1, a level or
// column outside the rows, or no current sounding.
inline float sndg_value(int level, int col) {
  if (col < 0 || level < 0 || level >= sndg_levels()) return RMISSD;
  const std::vector<float>& row = (*sndg)[static_cast<std::size_t>(level)];
  return static_cast<std::size_t>(col) < row.size() ? row[static_cast<std::size_t>(col)] : RMISSD;
}

// Writable cell of a working level, or null outside the rows. Counts as a
// change of the current sounding.
inline float* sndg_cell(int level, int col) {
  if (col < 0 || level < 0 || level >= sndg_levels()) return nullptr;
  sndg_changed();
  std::vector<float>& row = (*sndg)[static_cast<std::size_t>(level)];
  return static_cast<std::size_t>(col) < row.size() ? &row[static_cast<std::size_t>(col)] : nullptr;
}

// Writes a working level's cell (nothing outside the rows) and counts the
// change. The value is an argument so that it is computed before the count:
// a value read from the analysis and written after the count would leave
// the analysis kept for the old rows.
inline void sndg_store(int level, int col, float value) {
  if (float* cell = sndg_cell(level, col)) *cell = value;
}

}  // namespace broma

// Fixed-width row operations on positions 0-6, kept for host programs.
extern "C" {
BROMA_EXPORT void save_origsndg(void);
BROMA_EXPORT void restore_origsndg(void);
BROMA_EXPORT void copy_sndg(void);
BROMA_EXPORT void clean_uvvs(void);
}
