// Temperatures, dew points, wet bulbs and mixing ratios in whatever form a
// grid file holds them.
#include <array>
#include <optional>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_derive.h"
#include "diaglib/dg/dg_derive_detail.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/pd/pd.h"

namespace broma {

using namespace dg_detail;

namespace {

// A family of temperature-like names: three letters and a unit letter.
struct Family {
  std::string_view stem;   // "TMP"
  std::string_view plain;  // "TEMP", or empty
  char plain_unit;         // the unit the plain name stands for
};

// A plain name that starts with its own stem (DWPT, THTA, STHA) ends in a letter other than K, C
// or F, so it cannot be taken for a stem with a unit.
constexpr std::array<Family, 9> kFamilies = {{
    {"TMP", "TEMP", 'C'},
    {"DWP", "DWPT", 'C'},
    {"THT", "THTA", 'K'},
    {"STH", "STHA", 'K'},
    {"SST", "", 'F'},
    {"TMX", "TMAX", 'C'},
    {"TMN", "TMIN", 'C'},
    {"TVR", "", 'F'},
    {"TMW", "", 'F'},
}};

// A name read as its family and unit letter.
struct Unit {
  const Family* family = nullptr;
  char unit = ' ';
};

bool is_unit_letter(char c) { return c == 'K' || c == 'C' || c == 'F'; }

// The family and unit of a four-character name (a plain name stands for
// its family's unit); none for anything else.
std::optional<Unit> unit_of(std::string_view name) {
  if (name.size() != 4) return std::nullopt;
  for (const Family& f : kFamilies) {
    // The plain name has to be tested before the stem: THTA begins with THT, and its A is no unit
    // letter, so the stem test below would turn it away.
    if (!f.plain.empty() && name == f.plain) return Unit{&f, f.plain_unit};
    if (name.substr(0, 3) == f.stem) {
      if (!is_unit_letter(name[3])) return std::nullopt;
      return Unit{&f, name[3]};
    }
  }
  return std::nullopt;
}

// Slot num converted in place between two unit letters.
void convert(int num, char from, char to) {
  if (from == to) return;
  const std::span<float> g = slot_grid(num);
  const int np = static_cast<int>(g.size());
  int ier = 0;
  // The units differ here, so each case has two targets left and one test picks between them.
  // Input and output are the same array.
  switch (from) {
    case 'K': (to == 'C' ? pd_tmkc : pd_tmkf)(g, np, g, ier); break;
    case 'C': (to == 'K' ? pd_tmck_ : pd_tmcf)(g, np, g, ier); break;
    default: (to == 'K' ? pd_tmfk : pd_tmfc)(g, np, g, ier); break;
  }
}

int cdeg(std::string_view from, std::string_view to, int num) {
  int iret = 0;
  dg_cdeg(from, to, num, iret);
  return iret;
}

std::string name_of(std::string_view stem, char unit) {
  std::string n(stem);
  n += unit;
  return n;
}

bool one_of(std::string_view parm, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (parm == n) return true;
  return false;
}

// Temperature from the potential temperature and the level's pressure.
int temp_from_theta(const Request& r, std::string_view parm, int num) {
  int iret = get(dg_gtmp, r, "THTA", num);
  if (iret != 0) return iret;
  WorkSlot pres;
  if ((iret = get_into(pres, dg_vcrd, r, "PRES")) != 0) return iret;
  const std::span<float> t = slot_grid(num);
  int ier = 0;
  // num holds theta until this call overwrites it with kelvins; the pressure therefore needs a
  // slot of its own.
  pd_tmpk_(pres.grid(), t, static_cast<int>(t.size()), t, ier);
  // For TMPK this returns at once without renaming, which leaves the slot's name to by_preference.
  return cdeg("TMPK", parm, num);
}

// Temperature as the dew point of saturated air.
int temp_from_saturation(const Request& r, std::string_view parm, int num) {
  // Saturated air has its dew point at its temperature, so the dew point routine, fed the
  // saturation mixing ratio instead of the actual one, yields the temperature, here in Celsius.
  WorkSlot mixs;
  int iret = get_into(mixs, dg_mxnt, r, "MIXS");
  if (iret != 0) return iret;
  // num first takes the pressure and then, in place, the result, which spares a second work slot.
  if ((iret = get(dg_vcrd, r, "PRES", num)) != 0) return iret;
  const std::span<float> t = slot_grid(num);
  int ier = 0;
  pd_dwpt(mixs.grid(), t, static_cast<int>(t.size()), t, ier);
  return cdeg("TMPC", parm, num);
}

// Dew point from temperature and relative humidity. The temperature may itself be derived, since
// dg_temp falls back on theta or saturation; it is asked for in Celsius and overwritten by the dew
// point.
int dwpt_from_relh(const Request& r, std::string_view parm, int num) {
  int iret = get(dg_temp, r, "TMPC", num);
  if (iret != 0) return iret;
  WorkSlot relh;
  if ((iret = get_into(relh, dg_grdr, r, "RELH")) != 0) return iret;
  const std::span<float> t = slot_grid(num);
  int ier = 0;
  pd_rhdp(t, relh.grid(), static_cast<int>(t.size()), t, ier);
  return cdeg("DWPC", parm, num);
}

// Dew point from the actual mixing ratio and the pressure: the pd_dwpt call of
// temp_from_saturation with MIXR in place of MIXS. dg_mxnt may in turn derive MIXR from specific
// humidity or vapour pressure.
int dwpt_from_mixr(const Request& r, std::string_view parm, int num) {
  WorkSlot mixr;
  int iret = get_into(mixr, dg_mxnt, r, "MIXR");
  if (iret != 0) return iret;
  if ((iret = get(dg_vcrd, r, "PRES", num)) != 0) return iret;
  const std::span<float> t = slot_grid(num);
  int ier = 0;
  pd_dwpt(mixr.grid(), t, static_cast<int>(t.size()), t, ier);
  cdeg("DWPC", parm, num);
  return 0;
}

// The mixing ratio into mixr: stored, else from the dew point and pressure.
int mixing_ratio(const Request& r, WorkSlot& mixr, const WorkSlot& pres) {
  // Behind this name dg_mxnt also tries MIXR, SPFH and VAPR; whatever status it fails with, the
  // dew point is tried next.
  if (get_into(mixr, dg_mxnt, r, "RMIX") == 0) return 0;
  WorkSlot dwpc;
  int iret = get_into(dwpc, dg_dwpt, r, "DWPC");
  if (iret != 0) return iret;
  const std::span<float> m = mixr.grid();
  int ier = 0;
  pd_mixr(dwpc.grid(), pres.grid(), static_cast<int>(m.size()), m, ier);
  return 0;
}

using Way = int (*)(const Request&, std::string_view, int);

// The unit search, then the other two ways in order; a result that is not
// the unit search's is named parm.
int by_preference(const Request& r, std::string_view parm, int num, Way second, Way third) {
  int iret = get(dg_gtmp, r, parm, num);
  if (iret == 0) return 0;
  // A failure of the second way is dropped and the third starts afresh in the same slot, so the
  // caller sees the third way's status.
  if (second(r, parm, num) != 0 && (iret = third(r, parm, num)) != 0) return iret;
  return name_slot(r, parm, num);
}

}  // namespace

void dg_gtmp(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret) {
  iret = DG_NOT_FOUND;
  const std::optional<Unit> want = unit_of(parm);
  if (!want) return;
  const Family& f = *want->family;
  const Request r{time1, time2, level1, level2, ivcord};
  // A family without a plain name gets its F name again as the fourth entry, which keeps the list
  // at four and adds no new candidate.
  const std::string plain = f.plain.empty() ? name_of(f.stem, 'F') : std::string(f.plain);
  const std::array<std::pair<std::string, char>, 4> tries = {{
      {name_of(f.stem, 'K'), 'K'},
      {name_of(f.stem, 'C'), 'C'},
      {name_of(f.stem, 'F'), 'F'},
      {plain, f.plain.empty() ? 'F' : f.plain_unit},
  }};
  // The first name found wins, whatever unit was asked for: with TMPK and TMPC both on file, a
  // request for TMPC takes TMPK and converts it. When all fail, iret is the status of the last
  // try.
  for (const auto& [name, unit] : tries) {
    iret = get(dg_vcrd, r, name, num);
    if (iret != 0) continue;
    // No renaming on this path: a TEMP request met by TMPC is already in Celsius and keeps the
    // header the lookup gave it.
    if (unit == want->unit) return;
    convert(num, unit, want->unit);
    iret = name_slot(r, parm, num);
    return;
  }
}

// Equal names succeed before family and slot are looked at. Otherwise both must share a family, so
// TMPC to DWPC is refused. With equal units, as from TMPC to TEMP, the values stay and only the
// name changes.
void dg_cdeg(std::string_view prmin, std::string_view prmout, int num, int& iret) {
  iret = DG_NOT_FOUND;
  if (prmin.size() != 4 || prmout.size() != 4) return;
  if (prmin == prmout) {
    iret = 0;
    return;
  }
  const std::optional<Unit> from = unit_of(prmin), to = unit_of(prmout);
  if (!from || !to || from->family != to->family) return;
  if (!dg_is_slot(num)) {
    iret = DG_BAD_SLOT;
    return;
  }
  convert(num, from->unit, to->unit);
  _dggrid.gparmd[num - 1] = prmout;
  iret = 0;
}

// Stored temperature first, then theta with pressure, then saturation. Given only THTK and the
// pressure, TMPF fails the unit search, THTA is met by THTK, pd_tmpk_ gives kelvins, and the slot
// is converted to Fahrenheit.
void dg_temp(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret) {
  iret = DG_NOT_FOUND;
  if (!one_of(parm, {"TEMP", "TMPC", "TMPK", "TMPF"})) return;
  iret = by_preference({time1, time2, level1, level2, ivcord}, parm, num, temp_from_theta, temp_from_saturation);
}

void dg_dwpt(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret) {
  iret = DG_NOT_FOUND;
  if (!one_of(parm, {"DWPT", "DWPC", "DWPK", "DWPF"})) return;
  iret = by_preference({time1, time2, level1, level2, ivcord}, parm, num, dwpt_from_relh, dwpt_from_mixr);
}

void dg_cwbt(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret) {
  iret = DG_NOT_FOUND;
  if (!one_of(parm, {"TMWK", "TMWC", "TMWF"})) return;
  const Request r{time1, time2, level1, level2, ivcord};
  if ((iret = get(dg_gtmp, r, parm, num)) == 0) return;
  // The pressure is fetched ahead of the rest because both mixing_ratio and pd_tmwb read it.
  WorkSlot pres, mixr;
  if ((iret = get_into(pres, dg_vcrd, r, "PRES")) != 0) return;
  if ((iret = get(dg_temp, r, "TMPK", num)) != 0) return;
  if ((iret = mixing_ratio(r, mixr, pres)) != 0) return;
  const std::span<float> t = slot_grid(num);
  int ier = 0;
  pd_tmwb(pres.grid(), t, mixr.grid(), static_cast<int>(t.size()), t, ier);
  if ((iret = cdeg("TMWK", parm, num)) != 0) return;
  // For TMWK the conversion above returns without touching the name, which would still be that of
  // the temperature read into num.
  iret = name_slot(r, parm, num);
}

void dg_mxnt(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret) {
  iret = DG_NOT_FOUND;
  const bool mixr = parm == "MIXR" || parm == "RMIX";
  const bool mixs = parm == "MIXS" || parm == "SMIX";
  if (!mixr && !mixs && parm != "SMXR" && parm != "SMXS") return;
  const Request r{time1, time2, level1, level2, ivcord};
  if ((iret = get(dg_grdr, r, parm, num)) == 0) return;
  if (!mixr && !mixs) return;
  const std::string_view twin = parm == "MIXR" ? "RMIX" : parm == "RMIX" ? "MIXR" : parm == "MIXS" ? "SMIX" : "MIXS";
  // The twin is the other spelling of the same quantity. A saturation name ends here with the
  // twin's status.
  if ((iret = get(dg_grdr, r, twin, num)) == 0 || !mixr) return;

  // Vapour pressure and specific humidity give the actual mixing ratio, never
  // the saturation one.
  const std::span<float> m = slot_grid(num);
  const int np = static_cast<int>(m.size());
  int ier = 0;
  // Specific humidity goes first, as it converts without the pressure.
  if ((iret = get(dg_grdr, r, "SPFH", num)) == 0) {
    pd_shmr(m, np, m, ier);
    return;
  }
  WorkSlot pres;
  if ((iret = get_into(pres, dg_vcrd, r, "PRES")) != 0) return;
  if ((iret = get(dg_grdr, r, "VAPR", num)) != 0) return;
  pd_vpmr(m, pres.grid(), np, m, ier);
}

}  // namespace broma
