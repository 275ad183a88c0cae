// The report of the selected time and station as one profile: the merged
// part as stored, or the separate parts of a coded upper-air report read
// into tables of their own and merged.
#include <algorithm>
#include <array>

#include "common/missing.h"
#include "snlib/sn.h"
#include "zavlib/dm/dm.h"
#include "zavlib/mr/mr.h"

namespace broma {

namespace {

enum Part { TTAA, TTBB, PPBB, TTCC, TTDD, PPDD, PPAA, PPCC, TRPA, TRPC, MXWA, MXWC, kParts };

struct PartSpec {
  const char* name;
  int width;  // values a level
  int room;   // levels its table holds
};

constexpr std::array<PartSpec, kParts> kSpec = {{
    {"TTAA", MR_WMAN, kSnMandRoom},
    {"TTBB", MR_WSGT, kSnSigRoom},
    {"PPBB", MR_WSGW, kSnSigRoom},
    {"TTCC", MR_WMAN, kSnMandRoom},
    {"TTDD", MR_WSGT, kSnSigRoom},
    {"PPDD", MR_WSGW, kSnSigRoom},
    {"PPAA", MR_WMNW, kSnMandRoom},
    {"PPCC", MR_WMNW, kSnMandRoom},
    {"TRPA", MR_WTRP, kSnMandRoom},
    {"TRPC", MR_WTRP, kSnMandRoom},
    {"MXWA", MR_WMXW, kSnMandRoom},
    {"MXWC", MR_WMXW, kSnMandRoom},
}};

constexpr std::size_t table_size(int p) {
  return static_cast<std::size_t>(kSpec[static_cast<std::size_t>(p)].width) *
         static_cast<std::size_t>(kSpec[static_cast<std::size_t>(p)].room);
}

constexpr std::array<std::size_t, kParts + 1> table_offsets() {
  std::array<std::size_t, kParts + 1> o{};
  for (int p = 0; p < kParts; ++p) o[static_cast<std::size_t>(p) + 1] = o[static_cast<std::size_t>(p)] + table_size(p);
  return o;
}
constexpr std::array<std::size_t, kParts + 1> kOffset = table_offsets();

// Every part's table, with the levels taken from it.
struct PartTables {
  std::array<float, kOffset[kParts]> values;
  std::array<int, kParts> count{};

  std::span<float> table(int p) { return std::span(values).subspan(kOffset[static_cast<std::size_t>(p)], table_size(p)); }
  std::span<const float> table(int p) const {
    return std::span(values).subspan(kOffset[static_cast<std::size_t>(p)], table_size(p));
  }
  int n(int p) const { return count[static_cast<std::size_t>(p)]; }
};

// When a part read is taken into the merge.
enum class Rule {
  opens,  // no report time yet or the same; its time becomes the report time
  fits,   // no report time yet or the same
  same,   // the same time as the report
};

struct Step {
  Part part;
  Rule rule;
  std::array<bool, 3> SnCmn::*present;
  bool significant;  // left out when only mandatory data are merged
  int after;         // read only when this part was taken (-1: always)
};

// The order in which the parts are read.
constexpr Step kSteps[] = {
    {TTAA, Rule::opens, &SnCmn::taflg, false, -1}, {TRPA, Rule::same, &SnCmn::taflg, false, TTAA},
    {MXWA, Rule::same, &SnCmn::taflg, false, TTAA}, {TTBB, Rule::fits, &SnCmn::tbflg, true, -1},
    {PPBB, Rule::fits, &SnCmn::pbflg, true, -1},   {TTCC, Rule::opens, &SnCmn::tcflg, false, -1},
    {TRPC, Rule::same, &SnCmn::tcflg, false, TTCC}, {MXWC, Rule::same, &SnCmn::tcflg, false, TTCC},
    {TTDD, Rule::fits, &SnCmn::tdflg, true, -1},   {PPDD, Rule::fits, &SnCmn::pdflg, true, -1},
    {PPAA, Rule::opens, &SnCmn::paflg, false, -1}, {PPCC, Rule::fits, &SnCmn::pcflg, false, -1},
};

// Reading the parts of the selected report one after another.
struct PartWalk {
  int isnfln;
  PartTables& tables;
  std::array<bool, kParts> taken{};
  bool have_time = false;
  int report_time = IMISSD;
  std::array<int, kSnHeaderRoom> header{};  // of the last part read
  bool header_read = false;
  bool too_long = false;

  // Reads part p into its table: the level count, or -1 when it cannot be
  // read (too_long set when it does not fit).
  int read(Part p, int& time) {
    const int f = isnfln - 1;
    int lenhdr = 0, ityprt = 0, nparms = 0, ier = 0;
    dm_part_(isnfln, kSpec[p].name, lenhdr, ityprt, nparms, {}, {}, {}, {}, ier);
    // A header beyond our room is a part we cannot read, not a long part.
    if (ier != 0 || lenhdr > kSnHeaderRoom) return -1;
    std::array<int, kSnHeaderRoom> hdr;
    hdr.fill(IMISSD);
    int nword = 0;
    dm_rdtr_(isnfln, sncmn.krow[f], sncmn.kcol[f], kSpec[p].name, hdr, tables.table(p), nword, ier);
    if (ier == DM_TOO_LONG) too_long = true;
    if (ier != 0) return -1;
    header = hdr;
    header_read = true;
    time = hdr[0];
    return nword / kSpec[p].width;
  }

  bool accepts(Rule r, int time) const {
    if (r == Rule::same) return have_time && time == report_time;
    return !have_time || time == report_time;
  }

  void step(const Step& s, bool mandatory_only) {
    const int f = isnfln - 1;
    if (!(sncmn.*s.present)[static_cast<std::size_t>(f)]) return;
    if (s.significant && mandatory_only) return;
    if (s.after >= 0 && !taken[static_cast<std::size_t>(s.after)]) return;
    int time = IMISSD;
    const int n = read(s.part, time);
    if (n < 0 || !accepts(s.rule, time)) return;
    tables.count[s.part] = n;
    taken[s.part] = true;
    if (s.rule == Rule::opens) {
      report_time = time;
      have_time = true;
    }
  }
};

void mandatory_merge(const PartTables& t, std::span<float> stndat, int& nlev, std::span<int> idtype) {
  int ier = 0;
  sn_mman_(false, 1, t.table(PPAA), t.n(PPAA), t.table(TTAA), t.n(TTAA), stndat, nlev, ier);
  sn_mman_(true, nlev + 1, t.table(PPCC), t.n(PPCC), t.table(TTCC), t.n(TTCC), stndat, nlev, ier);
  const auto n = std::min(static_cast<std::size_t>(nlev), idtype.size());
  std::fill_n(idtype.begin(), n, MR_TYPE_MAND);
}

void full_merge(const PartTables& t, float selv, int iztype, std::span<float> stndat, int& nlev,
                std::span<int> idtype) {
  int ier = 0;
  mr_uadtwq_(t.table(TTAA), t.n(TTAA), t.table(TTBB), t.n(TTBB), t.table(PPBB), t.n(PPBB), t.table(TTCC),
             t.n(TTCC), t.table(TTDD), t.n(TTDD), t.table(PPDD), t.n(PPDD), t.table(PPAA), t.n(PPAA),
             t.table(PPCC), t.n(PPCC), t.table(TRPA), t.n(TRPA), t.table(TRPC), t.n(TRPC), t.table(MXWA),
             t.n(MXWA), t.table(MXWC), t.n(MXWC), selv, iztype, stndat, nlev, idtype, ier);
}

}  // namespace

void sn_mergwq_(int isnfln, int& nlev, std::span<float> stndat, std::span<int> idthdr, std::span<int> idtype,
                int& iret) {
  nlev = 0;
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  const int f = isnfln - 1;
  const bool mandatory_only = sncmn.manflg[static_cast<std::size_t>(f)];

  PartTables tables;
  PartWalk walk{isnfln, tables};
  for (const Step& s : kSteps) {
    walk.step(s, mandatory_only);
    if (walk.too_long) {
      iret = SN_PART_TOO_LONG;
      return;
    }
  }

  const int iztype = sncmn.imrtyp[static_cast<std::size_t>(f)];
  const float selv = sncmn.shght[static_cast<std::size_t>(f)];
  if (walk.header_read) std::copy_n(walk.header.begin(), std::min(idthdr.size(), walk.header.size()), idthdr.begin());
  if (walk.have_time && !idthdr.empty()) idthdr[0] = walk.report_time;

  if (std::all_of(tables.count.begin(), tables.count.end(), [](int n) { return n < 1; })) {
    iret = SN_NO_REPORT;
    return;
  }
  if (mandatory_only)
    mandatory_merge(tables, stndat, nlev, idtype);
  else
    full_merge(tables, selv, iztype, stndat, nlev, idtype);
  if (nlev == 0) iret = SN_NO_REPORT;
}

void sn_rdatwq_(int isnfln, int& nlev, std::span<float> data, int& ihhmm, int& iret) {
  nlev = 0;
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  const auto f = static_cast<std::size_t>(isnfln - 1);
  sncmn.isnlev[f] = 0;
  if (sncmn.krow[f] <= 0 || sncmn.kcol[f] <= 0) {
    iret = SN_NO_STATION_SET;
    return;
  }
  std::array<int, kSnHeaderRoom> header;
  header.fill(IMISSD);

  if (sncmn.mrgtyp[f]) {
    int nword = 0, ier = 0;
    dm_rdtr_(isnfln, sncmn.krow[f], sncmn.kcol[f], "SNDT", header, data, nword, ier);
    const int kparm = sncmn.kparm[f];
    if (ier == 0 && kparm > 0) nlev = nword / kparm;
    if (nlev < 1) {
      nlev = 0;
      iret = SN_NO_REPORT;
    } else {
      std::fill_n(sncmn.mdtype[f].begin(), std::min(nlev, kSnMaxLevels), MR_TYPE_MAND);
    }
  } else {
    sn_mergwq_(isnfln, nlev, data, header, sncmn.mdtype[f], iret);
  }
  if (iret == 0) ihhmm = header[0];
  sncmn.isnlev[f] = nlev;
}

}  // namespace broma
