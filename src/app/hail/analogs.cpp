// The hail and supercell analog searches: each list record read from its
// fields and matched against the current values, within looser and tighter
// tolerances, for the counts, the closest names and the averages.
#include "app/hail/analogs.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/hail/fortran_format.h"
#include "common/field.h"
#include "common/free_format.h"
#include "common/stdio_file.h"

namespace broma {

namespace {

constexpr std::size_t kNameField = 80;

// rec - tol <= in <= rec + tol
bool within(float in, float rec, float tol) { return rec - tol <= in && in <= rec + tol; }

struct HailRecord {
  std::string name;  // at most 15 characters
  float size, mucape, mumr, temp, lr, shr3, shr, km9, srh;
};

struct SupercellRecord {
  std::string name;  // at most 16 characters
  int category;
  float mlcape, mllcl, srh, shr, temp, lr, shr3k, shr9k, srh3;
};

// Fields 2 to 15 (1-based) as numbers; the category of a supercell record
// is field 2 and a whole number.
bool numbers(const std::vector<std::string_view>& f, float (&v)[15]) {
  if (f.size() < 15) return false;
  for (std::size_t i = 1; i < 15; ++i)
    if (!read_free_real(f[i], v[i])) return false;
  return true;
}

// Fields: name, elevation, size, MU CAPE, MU mixing ratio, 500-mb
// temperature, a second temperature, 700-500 mb lapse rate, a second lapse
// rate, 0-3, 0-6 and 0-9 km shear, helicity, SHIP, model flag.
bool parse_hail(const std::vector<std::string_view>& f, HailRecord& r) {
  float v[15];
  if (!numbers(f, v)) return false;
  r = {std::string(f[0].substr(0, 15)), v[2], v[3], v[4], v[5], v[7], v[9], v[10], v[11], v[12]};
  return true;
}

// Fields: name, category, ML mixing ratio, ML CAPE, ML CIN, ML LCL height,
// 0-1 km helicity, 0-6 km shear, STP, 500-mb temperature, a direction,
// 700-500 mb lapse rate, 0-3 and 0-9 km shear, 0-3 km helicity.
bool parse_supercell(const std::vector<std::string_view>& f, SupercellRecord& r) {
  float v[15];
  int category = 0;
  if (!numbers(f, v) || !read_free_int(f[1], category)) return false;
  r = {std::string(f[0].substr(0, 16)), category, v[3], v[5], v[6], v[7], v[9], v[11], v[12], v[13], v[14]};
  return true;
}

// The search's own line is a trace and comes with every redraw: the user
// hears of a list that cannot be opened once, on standard error.
void tell_unopened(std::string_view name) {
  static std::set<std::string, std::less<>> told;
  if (told.count(name)) return;
  told.emplace(name);
  std::fprintf(stderr, "Analog list file \"%.*s\" cannot be opened\n", static_cast<int>(name.size()), name.data());
}

// Reads the list's records after its header line: 0, ANALOG_NO_LIST, or
// ANALOG_LIST_FULL once the table is full (records beyond it are not read).
template <class Record, class Parse>
int read_list(std::string_view fname, std::vector<Record>& records, Parse parse) {
  records.clear();
  std::string_view name = fname.substr(0, kNameField);
  name = fsig(name.substr(0, name.find('\0')));
  StdioFile f(std::fopen(std::string(name).c_str(), "r"));
  if (!f) {
    tell_unopened(name);
    return ANALOG_NO_LIST;
  }
  std::string line;
  if (!read_record(f.get(), line)) return 0;  // not even a header
  std::vector<std::string_view> fields;
  Record rec{};
  while (read_record(f.get(), line)) {
    if (record_has_nul(line)) continue;
    split_free_fields(line, fields);
    if (!parse(fields, rec)) continue;
    records.push_back(rec);
    if (records.size() >= static_cast<std::size_t>(kAnalogRecords)) return ANALOG_LIST_FULL;
  }
  return 0;
}

void report_failure(int status) {
  if (status == ANALOG_NO_LIST) (FreeLine() << "ERROR - SARS input file not found.  Aborting...").print();
  if (status == ANALOG_LIST_FULL) (FreeLine() << "Array size too small to read in data...99999").print();
}

void put_name(std::span<std::string> list, int tier, std::string_view name) {
  if (tier >= 1 && static_cast<std::size_t>(tier) <= list.size()) fassign(list[static_cast<std::size_t>(tier) - 1], name);
}

void put_value(std::span<float> list, int tier, float v) {
  if (tier >= 1 && static_cast<std::size_t>(tier) <= list.size()) list[static_cast<std::size_t>(tier) - 1] = v;
}

}  // namespace

void sars_(float mumr, float mucape, float temp, float lr, float shr, float km9, float shr3, float /*ship*/, float srh,
           int& tier1, float& matches, float& p1, float& avsize, float& matches2, std::span<std::string> sndglist,
           std::span<float> haillist, std::string_view fname, int& iret) {
  std::vector<HailRecord> records;
  iret = read_list(fname, records, parse_hail);
  if (iret != 0) {
    matches = 0.0f;
    p1 = 0.0f;
    tier1 = 0;
    if (iret == ANALOG_LIST_FULL) {
      avsize = 0.0f;
      matches2 = 0.0f;
    }
    report_failure(iret);
    return;
  }

  matches = 0.0f;
  matches2 = 0.0f;
  avsize = 0.0f;
  tier1 = 0;
  p1 = 0.0f;

  const float cape_broad = 0.3f * mucape;
  const float cape_narrow = mucape < 500.0f ? 0.5f * mucape : mucape < 2000.0f ? 0.25f * mucape : 0.2f * mucape;
  const float cape_medium = 0.4f * mucape;
  const float srh_narrow = srh < 50.0f ? 25.0f : 0.5f * srh;

  float significant = 0.0f;
  for (const HailRecord& r : records) {
    if (within(mumr, r.mumr, 2.0f) && within(mucape, r.mucape, cape_broad) && within(lr, r.lr, 2.0f) &&
        within(temp, r.temp, 9.0f) && within(shr, r.shr, 12.0f) && within(km9, r.km9, 22.0f) &&
        within(shr3, r.shr3, 10.0f)) {
      matches += 1.0f;
      if (r.size >= 2.0f) significant += 1.0f;
    }
    if (within(mumr, r.mumr, 2.0f) && within(mucape, r.mucape, cape_narrow) && within(lr, r.lr, 0.4f) &&
        within(temp, r.temp, 1.5f) && within(shr, r.shr, 6.0f) && within(km9, r.km9, 15.0f) &&
        within(shr3, r.shr3, 8.0f) && within(srh, r.srh, srh_narrow)) {
      ++tier1;
      if (tier1 <= kAnalogNames) {
        put_name(sndglist, tier1, r.name);
        put_value(haillist, tier1, r.size);
      }
    }
    if (within(mumr, r.mumr, 2.0f) && within(mucape, r.mucape, cape_medium) && within(lr, r.lr, 1.5f) &&
        within(temp, r.temp, 7.0f) && within(shr, r.shr, 9.0f) && within(km9, r.km9, 22.0f) &&
        within(shr3, r.shr3, 10.0f)) {
      matches2 += 1.0f;
      avsize += r.size;
    }
  }

  (FreeLine() << "SARS Searching" << static_cast<int>(records.size()) << " soundings, found" << matches).print();
  if (matches2 > 0.0f) avsize = avsize / matches2;
  if (matches > 0.0f) p1 = 100.0f * significant / matches;
}

void spvirdel_(float mlcape, float mllcl, float temp, float lr, float shr, float srh, int& tier1, float& matches,
               float& p1, std::span<std::string> sndglist, std::span<float> supl2, std::string_view fname,
               float shr3k, float shr9k, float srh3, int& iret) {
  std::vector<SupercellRecord> records;
  iret = read_list(fname, records, parse_supercell);
  matches = 0.0f;
  p1 = 0.0f;
  tier1 = 0;
  if (iret != 0) {
    report_failure(iret);
    return;
  }

  const float asrh = std::fabs(srh);
  const float asrh3 = std::fabs(srh3);
  const float srh_broad = asrh < 50.0f ? 100.0f : asrh;
  const float cape_narrow = 0.25f * mlcape;
  const float srh_narrow = asrh < 100.0f ? 50.0f : 0.3f * asrh;
  const float srh3_narrow = asrh3 < 100.0f ? 50.0f : 0.5f * asrh3;

  float tornadic = 0.0f;
  float nontornadic = 0.0f;
  for (const SupercellRecord& r : records) {
    if (within(mlcape, r.mlcape, 1300.0f) && within(mllcl, r.mllcl, 50.0f) && within(shr, r.shr, 14.0f) &&
        within(srh, r.srh, srh_broad) && within(temp, r.temp, 7.0f) && within(lr, r.lr, 1.0f)) {
      if (r.category == 1 || r.category == 2) tornadic += 1.0f;
      if (r.category == 0) nontornadic += 1.0f;
    }
    if (within(mlcape, r.mlcape, cape_narrow) && within(mllcl, r.mllcl, 200.0f) && within(shr, r.shr, 10.0f) &&
        within(srh, r.srh, srh_narrow) && within(temp, r.temp, 5.0f) && within(lr, r.lr, 0.8f) &&
        within(shr3k, r.shr3k, 15.0f) && within(shr9k, r.shr9k, 25.0f) && within(srh3, r.srh3, srh3_narrow)) {
      ++tier1;
      if (tier1 <= kAnalogNames) {
        put_name(sndglist, tier1, std::string_view(r.name).substr(0, 15));
        put_value(supl2, tier1, static_cast<float>(r.category));
      }
    }
  }
  matches = tornadic + nontornadic;
  if (matches != 0.0f) p1 = 100.0f * tornadic / matches;
}

}  // namespace broma
