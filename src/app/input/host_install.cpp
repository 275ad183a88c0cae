// Installing a host sounding and the simple getters.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/input/host.h"
#include "common/missing.h"

namespace broma {

extern "C" {
Sounding staticSounding;
}

namespace {

constexpr const char* kHostColumns = "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG";
constexpr const char* kStaticNames[kHostRowValues] = {"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SPED", "OMEG"};
// Position in the installed row of each host value (OMEG goes last).
constexpr int kInstalledColumn[kHostRowValues] = {6, 0, 1, 2, 3, 4, 5};

// The heap record the host road installed last; the history and the
// window keep their own records.
std::unique_ptr<Sounding> host_record;
bool static_wired = false;

bool storage_intact(const SndgRows& rows) {
  if (rows.size() != static_cast<std::size_t>(kStaticLevels)) return false;
  for (const auto& r : rows)
    if (r.size() != static_cast<std::size_t>(kHostRowValues)) return false;
  return true;
}

// Gives the static record its names and its 150 rows; the rows are made
// again only when something outside the host road reshaped them.
void wire_static() {
  Sounding& s = staticSounding;
  if (s.names.size() != static_cast<std::size_t>(kHostRowValues)) s.names.resize(kHostRowValues);
  for (int j = 0; j < kHostRowValues; ++j)
    if (s.names[j] != kStaticNames[j]) s.names[j] = kStaticNames[j];
  s.nparms = kHostRowValues;
  const std::vector<float> blank(kHostRowValues, RMISSD);
  if (!storage_intact(s.data)) s.data.assign(kStaticLevels, blank);
  if (!storage_intact(s.orig)) s.orig.assign(kStaticLevels, blank);
  if (!static_wired) {
    s.stid = "ARCH";
    s.time = "ARCH";
  }
  static_wired = true;
}

void ensure_static() {
  if (!static_wired || !storage_intact(staticSounding.data) || !storage_intact(staticSounding.orig)) wire_static();
}

void store_row(const float* host, std::vector<float>& work, std::vector<float>& orig) {
  for (int k = 0; k < kHostRowValues; ++k) {
    work[kInstalledColumn[k]] = host[k];
    orig[kInstalledColumn[k]] = host[k];
  }
}

// The part every install shares once the rows are in the record.
void make_current(Sounding& rec) {
  changeGlobalSounding(&rec);
  xtnd_sndg();
  rec.nlev = numlvl;
  rec.nlev_orig = numlvl;
  // The effective layer of the last sounding says nothing about this one.
  p_bot = -999.0f;
  p_top = -999.0f;
  storm_motion_for_current();
}

// The rows an install takes: at most room, ending before the first whose
// pressure lies below the floor (or is no number). A missing pressure does
// not end them: the load-time repair moves such a row to the top.
int rows_to_install(const float* rows, int count, int room) {
  const int n = std::min(count, room);
  for (int i = 0; i < n; ++i) {
    const float p = rows[static_cast<std::ptrdiff_t>(i) * kHostRowValues + 1];
    if (p != RMISSD && !(p >= kPressureFloor)) return i;
  }
  return n;
}

float surface_value(const char* column) {
  const int col = getParmIndex(column);
  if (col < 0) return 0.0f;
  const int s = sfc();
  return s < 0 ? 0.0f : sndg_value(s, col);
}

}  // namespace

void reset_host_state() {
  if (globalsndg == &staticSounding) reset_core_state();
  host_record.reset();
  staticSounding.data.clear();
  staticSounding.orig.clear();
  staticSounding.names.clear();
  static_wired = false;
}

}  // namespace broma

extern "C" {

void initStaticGlobalsMem(void) {
  using namespace broma;
  static_wired = false;  // names, station and time back to the wiring's
  wire_static();
}

broma::Sounding* getSoundingAndInit(short count) {
  using namespace broma;
  ensure_static();
  const short n = std::clamp<short>(count, 0, kStaticLevels);
  Sounding& s = staticSounding;
  // The record may be the current one.
  if (globalsndg == &s) sndg_changed();
  s.stid = "UNKNOWN";
  s.data_type = -1;
  s.nlev = n;
  s.nlev_orig = n;
  s.reserved.fill(RMISSD);
  // A new sounding in the old record: nothing the user did to the last one.
  s.user_storm.reset();
  s.edited = false;
  for (short i = 0; i < n; ++i) {
    std::fill(s.data[i].begin(), s.data[i].end(), RMISSD);
    std::fill(s.orig[i].begin(), s.orig[i].end(), RMISSD);
  }
  return &s;
}

int populateSndgDataStatic(const float* rows, int count, int type) {
  using namespace broma;
  if (!rows || count < 1) return 0;
  const short n = static_cast<short>(rows_to_install(rows, count, kStaticLevels));
  if (n < 1) return 0;
  Sounding& s = *getSoundingAndInit(n);
  s.data_type = static_cast<short>(type);
  for (short i = 0; i < n; ++i) store_row(rows + i * kHostRowValues, s.data[i], s.orig[i]);
  make_current(s);
  return 1;
}

int populateSndgData(const float* rows, int count, int type) {
  using namespace broma;
  if (!rows || count < 1) return 0;
  // A record counts its levels in 16 bits.
  const short n = static_cast<short>(rows_to_install(rows, count, SHRT_MAX));
  if (n < 1) return 0;
  short nparms = 0;
  ParmNames names = defineParms(kHostColumns, nparms);
  std::unique_ptr<Sounding> rec = newSounding(nparms, n);
  if (!rec) return 0;
  rec->names = std::move(names);
  rec->data_type = static_cast<short>(type);
  rec->stid = "ARCH";
  rec->time = "ARCH";
  for (short i = 0; i < n; ++i) store_row(rows + static_cast<std::ptrdiff_t>(i) * kHostRowValues, rec->data[i], rec->orig[i]);
  // The new record is current before the previous one goes, so nothing
  // ever points at a freed record.
  std::unique_ptr<Sounding> previous = std::move(host_record);
  host_record = std::move(rec);
  make_current(*host_record);
  previous.reset();
  return 1;
}

void get_lpvaluesData(struct HostLplValues* out) {
  using namespace broma;
  if (!out) return;
  const std::string_view desc = lplvals.desc.view();
  const std::size_t n = std::min(desc.size(), sizeof out->desc - 1);
  std::memcpy(out->desc, desc.data(), n);
  out->desc[n] = '\0';
  out->pres = lplvals.pres;
  out->temp = lplvals.temp;
  out->dwpt = lplvals.dwpt;
  out->type = lplvals.type;
}

void get_surface(float* pres, float* temp, float* dwpt) {
  using broma::surface_value;
  if (pres) *pres = surface_value("PRES");
  if (temp) *temp = surface_value("TEMP");
  if (dwpt) *dwpt = surface_value("DWPT");
}

void get_surfaceWind(float* spd, float* dir) {
  using broma::surface_value;
  if (spd) *spd = surface_value("SPED");
  if (dir) *dir = surface_value("DRCT");
}

void get_effectLayertopBotPres(float* top, float* bot) {
  using namespace broma;
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
  if (top) *top = p_top;
  if (bot) *bot = p_bot;
}

void get_storm(float* spd, float* dir) {
  if (spd) *spd = broma::st_spd;
  if (dir) *dir = broma::st_dir;
}

void set_storm(float spd, float dir) { broma::set_storm_motion(dir, spd); }

void define_parcel(short type, float value) { broma::define_parcel(type, value); }

}  // extern "C"
