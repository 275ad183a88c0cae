// The sounding record, the column registry and the globals of the current
// sounding with its settings, in one place so that a record's end empties
// everything that refers to it.
#include "app/core/sounding.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

#include "app/core/effective.h"
#include "app/core/thermo.h"

namespace broma {

// Keeps the current sounding as plain pointers into a record owned elsewhere, and moves a revision
// count so that kept results can tell they are stale. changeGlobalSounding() aims the pointers at
// a record; the record's destructor or reset_core_state() empties them. The storm motion is
// separate: storm_motion_for_current() has to run after a record is installed, because it reads
// these globals. The C functions at the end copy or blank the leading columns of the tables the
// globals point to.
Sounding* globalsndg = nullptr;
SndgRows* sndg = nullptr;
short numlvl = 0;
SndgRows* origsndg = nullptr;
const ParmNames* dsetparms = nullptr;
short ndsetparms = 0;
short origlvl = 0;
SndgRows* sndg2 = nullptr;

// The starting values of these settings are written out again in reset_core_state(), so a new
// default has to go in both places.
float st_dir = -999.0f;
float st_spd = -999.0f;
float bd_dir = -999.0f;
float bd_spd = -999.0f;
float p_bot = -999.0f;
float p_top = -999.0f;
float mu_layer = 400.0f;
float mml_layer = 100.0f;
float user_level = 850.0f;

namespace {

std::uint64_t revision = 0;

// Leaves origlvl, the overlay pointer and the settings alone; reset_core_state() deals with those
// itself.
void clear_current() {
  sndg_changed();
  globalsndg = nullptr;
  sndg = nullptr;
  numlvl = 0;
  origsndg = nullptr;
  dsetparms = nullptr;
  ndsetparms = 0;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

Sounding::~Sounding() {
  // The current-sounding pointers must not outlive the record they name.
  if (globalsndg == this) clear_current();
  // Covers a record whose names were installed through setGlobalParms() while another record, or
  // none, was current. After clear_current() the pointer is already null, so the change is not
  // counted twice.
  if (dsetparms == &names) {
    sndg_changed();
    dsetparms = nullptr;
    ndsetparms = 0;
  }
  if (sndg2 == &data || sndg2 == &orig) sndg2 = nullptr;
}

void reset_core_state() {
  clear_current();
  origlvl = 0;
  sndg2 = nullptr;
  st_dir = -999.0f;
  st_spd = -999.0f;
  bd_dir = -999.0f;
  bd_spd = -999.0f;
  p_bot = -999.0f;
  p_top = -999.0f;
  mu_layer = 400.0f;
  mml_layer = 100.0f;
  user_level = 850.0f;
}

// Both tables start with every cell missing: 7 parameters and 50 levels give two tables of 50 rows
// by 7. A count of zero or less, or memory running out, gives null, and a half-built record is
// released on the way out.
std::unique_ptr<Sounding> newSounding(short nparms, short nlev) {
  if (nparms <= 0 || nlev <= 0) return nullptr;
  try {
    auto s = std::make_unique<Sounding>();
    s->names.assign(static_cast<std::size_t>(nparms), std::string());
    s->nparms = nparms;
    s->nlev = nlev;
    s->nlev_orig = nlev;
    const std::vector<float> row(static_cast<std::size_t>(nparms), RMISSD);
    s->data.assign(static_cast<std::size_t>(nlev), row);
    s->orig.assign(static_cast<std::size_t>(nlev), row);
    return s;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void freeSounding(std::unique_ptr<Sounding>& s) { s.reset(); }

namespace {

// Writes the globals only. The record's user_storm is left to the callers, so a default is never
// remembered as the user's choice.
void take_storm_motion(const StormMotion& m) {
  st_dir = m.dir;
  st_spd = m.spd;
}

StormMotion default_motion() {
  StormMotion m;
  const int pres = getParmIndex("PRES");
  // A missing first pressure does not count as stratospheric, so the Bunkers motion is still
  // tried; without a PRES column the motion stays missing.
  const float p0 = sndg_value(0, pres);
  // A sounding from the stratosphere up has no storm.
  if (pres < 0 || (qc(p0) && p0 <= 100.0f)) return m;
  float u = 0.0f, v = 0.0f;
  bunkers_storm_motion(u, v, m.dir, m.spd);
  return m;
}

}  // namespace

void storm_motion_for_current() {
  if (globalsndg && globalsndg->user_storm) {
    take_storm_motion(*globalsndg->user_storm);
    return;
  }
  take_storm_motion(default_motion());
}

void set_storm_motion(float dir, float spd) {
  take_storm_motion({dir, spd});
  if (globalsndg) globalsndg->user_storm = StormMotion{dir, spd};
}

void default_storm_motion() {
  if (globalsndg) globalsndg->user_storm.reset();
  take_storm_motion(default_motion());
}

void printSounding(const Sounding* s) {
  if (!s) return;
  std::printf("Station ID: %s\n", s->stid.c_str());
  std::printf("Sounding time: %s\n", s->time.c_str());
  std::printf("Sounding Data Type: %d\n", s->data_type);
  std::printf("Number of Parameters: %d\n", s->nparms);
  std::printf("Number of Levels: %d\n", s->nlev);
  // Negative counts become 0 before the cast, which would otherwise turn them into huge unsigned
  // limits.
  const std::size_t np = s->nparms > 0 ? static_cast<std::size_t>(s->nparms) : 0;
  for (std::size_t j = 0; j < np && j < s->names.size(); ++j) std::printf("%9s", s->names[j].c_str());
  std::printf("\n");
  const std::size_t nl = std::min(s->nlev > 0 ? static_cast<std::size_t>(s->nlev) : 0, s->data.size());
  for (std::size_t i = 0; i < nl; ++i) {
    const std::vector<float>& row = s->data[i];
    for (std::size_t j = 0; j < np && j < row.size(); ++j) std::printf(" %8.2f", row[j]);
    std::printf("\n");
  }
}

ParmNames& addParm(ParmNames& table, short& capacity, std::string_view name, short position) {
  if (position < 0) return table;
  if (position >= capacity) {
    // Grow by 8 until the position fits, so no position can land past the end.
    int newcap = capacity;
    while (position >= newcap) newcap += 8;
    // The new capacity is an int so that it can pass the range of short and be caught here: a
    // capacity of 32760 asked for position 32760 grows to 32768 and is refused.
    if (newcap > SHRT_MAX) {
      std::fputs("Could not increase size of parms. This is a Bad Thing.\n", stderr);
      return table;
    }
    try {
      table.resize(static_cast<std::size_t>(newcap));
    } catch (const std::bad_alloc&) {
      std::fputs("Could not increase size of parms. This is a Bad Thing.\n", stderr);
      return table;
    }
    // Moved only after the resize has succeeded, so the capacity still describes the table when
    // growth fails; defineParms() relies on that to detect the failure.
    capacity = static_cast<short>(newcap);
  }
  std::size_t b = 0;
  while (b < name.size() && is_space(name[b])) ++b;
  // The name ends at the first space, so " HGHT m" is stored as "HGHT". A name of blanks only is
  // stored empty.
  std::size_t e = b;
  while (e < name.size() && name[e] != ' ') ++e;
  table[static_cast<std::size_t>(position)].assign(name.substr(b, e - b));
  return table;
}

// Splits at semicolons and skips empty pieces: "PRES;HGHT;;TEMP" gives three names at positions 0
// to 2, in a table that grew to 8 entries and is cut back to 3.
ParmNames defineParms(std::string_view text, short& count) {
  count = 0;
  ParmNames table;
  short capacity = 0;
  short n = 0;
  const std::string copy(text);
  std::size_t pos = 0;
  while (pos <= copy.size()) {
    std::size_t end = copy.find(';', pos);
    if (end == std::string::npos) end = copy.size();
    if (end > pos) {
      addParm(table, capacity, std::string_view(copy).substr(pos, end - pos), n);
      // A failed growth stores nothing and counts nothing.
      if (n < capacity) ++n;
    }
    pos = end + 1;
  }
  if (n < capacity) {
    table.resize(static_cast<std::size_t>(n));
    table.shrink_to_fit();
  }
  count = n;
  return table;
}

// Ignores ASCII case and returns the first match. The -1 for an unknown name can go straight to
// sndg_value(), which answers it with the missing value.
int getParmIndex(std::string_view name) {
  if (!dsetparms) return -1;
  const std::size_t n = std::min(ndsetparms > 0 ? static_cast<std::size_t>(ndsetparms) : 0, dsetparms->size());
  for (std::size_t i = 0; i < n; ++i)
    if (equal_nocase((*dsetparms)[i], name)) return static_cast<int>(i);
  return -1;
}

bool has_columns(std::initializer_list<std::string_view> names) {
  if (!sndg) return false;
  for (std::string_view n : names)
    if (getParmIndex(n) < 0) return false;
  return true;
}

void freeParms(ParmNames& table, short /*count*/) {
  if (dsetparms == &table) {
    sndg_changed();
    dsetparms = nullptr;
    ndsetparms = 0;
  }
  // Swapping with an empty table gives the storage back, which clear() need not do.
  ParmNames().swap(table);
}

void setGlobalParms(const ParmNames* table, short count) {
  sndg_changed();
  dsetparms = table;
  ndsetparms = count;
}

// Null leaves the present sounding in place. A record without rows draws a warning but is
// installed all the same, and sndg_levels() is then 0.
void changeGlobalSounding(Sounding* s) {
  if (!s) return;
  if (s->data.empty()) std::fputs("changeGlobalSounding: sndg is NULL\n", stderr);
  sndg_changed();
  sndg = &s->data;
  numlvl = s->nlev;
  origsndg = &s->orig;
  globalsndg = s;
  setGlobalParms(&s->names, s->nparms);
}

Sounding* getGlobalSounding() { return globalsndg; }

std::uint64_t sndg_revision() { return revision; }

void sndg_changed() { ++revision; }

void resetSoundingData() {
  Sounding* s = globalsndg;
  if (!s) return;
  sndg_changed();
  const std::size_t nl = s->nlev_orig > 0 ? static_cast<std::size_t>(s->nlev_orig) : 0;
  const std::size_t np = s->nparms > 0 ? static_cast<std::size_t>(s->nparms) : 0;
  // Brings the table back to the loaded number of levels: rows added since are dropped, and
  // removed ones return empty to be filled below.
  s->data.resize(nl);
  for (std::size_t i = 0; i < nl; ++i) {
    std::vector<float>& row = s->data[i];
    if (row.size() < np) row.resize(np, RMISSD);
    // A level with no original row keeps what it holds, which for a row just created is missing
    // values.
    if (i >= s->orig.size()) continue;
    const std::vector<float>& o = s->orig[i];
    std::copy_n(o.begin(), std::min(np, o.size()), row.begin());
  }
  s->nlev = s->nlev_orig;
  numlvl = s->nlev;
  sndg = &s->data;
  s->edited = false;
}

namespace {

// Columns the fixed-width operations may touch: positions 0-6, and only on a
// record that has the seven-column layout they are made for.
constexpr std::size_t kFixedWidth = 7;

bool fixed_layout() { return globalsndg && globalsndg->nparms >= static_cast<short>(kFixedWidth); }

// Clips to the smallest of the level count and both tables, then each row to the narrower one: 60
// levels from 55 rows into 50 copies 50. Columns past the seventh are not touched.
void copy_fixed(const SndgRows& from, SndgRows& to, int levels) {
  const std::size_t n = std::min({levels > 0 ? static_cast<std::size_t>(levels) : 0, from.size(), to.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t w = std::min({kFixedWidth, from[i].size(), to[i].size()});
    std::copy_n(from[i].begin(), w, to[i].begin());
  }
}

}  // namespace

}  // namespace broma

extern "C" {

void save_origsndg(void) {
  using namespace broma;
  // Saved before the layout test, so restore_origsndg() gets its level count back even when no
  // rows are copied.
  origlvl = numlvl;
  if (!fixed_layout() || !sndg || !origsndg) return;
  // Overwrites the rows that resetSoundingData() copies from, so a later reset returns these
  // columns as they are now.
  copy_fixed(*sndg, *origsndg, numlvl);
}

void restore_origsndg(void) {
  using namespace broma;
  if (!sndg) return;
  sndg_changed();
  // numlvl never exceeds the rows the working table really has.
  const int rows = static_cast<int>(sndg->size());
  // Set before the copy, which takes it as its limit. A saved count of 60 with 45 rows left gives
  // 45.
  numlvl = static_cast<short>(origlvl < rows ? origlvl : rows);
  if (!fixed_layout() || !origsndg) return;
  copy_fixed(*origsndg, *sndg, numlvl);
}

void copy_sndg(void) {
  using namespace broma;
  if (!sndg2 || sndg2->empty() || !sndg || !fixed_layout()) return;
  // Writes the overlay's existing rows without adding any, and does not move the revision.
  copy_fixed(*sndg, *sndg2, numlvl);
}

void clean_uvvs(void) {
  using namespace broma;
  if (!fixed_layout()) return;
  // Blanks the first column whatever its name; sndg_cell() counts the change for each level.
  const int n = sndg_levels();
  for (int i = 0; i < n; ++i)
    if (float* c = sndg_cell(i, 0)) *c = RMISSD;
}

}  // extern "C"
