// Output definition: level outputs, station outputs and mixed lists, with
// the methods that compute them and the interpolation methods behind them.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "zavlib/in/zavbdta.h"

namespace broma {

namespace {

// Station basics, as positions in splist.
enum Basic { kPres, kTmpc, kDwpc, kUwnd, kVwnd, kHght, kTvrc };

// An empty need list passes, so an output that needs no basics counts as computable. The answer
// rests on scomp, which build_station_methods fills, so that has to run first.
bool basics_computable(const std::vector<Basic>& need) {
  for (Basic b : need)
    if (!pccstn.scomp[static_cast<std::size_t>(b)]) return false;
  return true;
}

// jcord 0 rules interpolation out whatever the two flags say.
bool interpolation_wanted() { return pcfile.jntflg && pcintx.inton && pcfile.jcord != 0; }

// Methods 5 to 7, once per data set.
void build_station_methods() {
  // pc_slyr_ and pc_dfst_ both call this; whichever comes first does the work and the other
  // returns here.
  if (pccstn.sindxf) return;
  int np = 0, ier = 0;
  pc_meth_(5, pcfile.jdsprm, pcfile.dsparm, kPcStnBasics, pccstn.splist, pccstn.scomp, np, ier);
  // Has to follow method 5, because the scomp flags it fills tell pc_sint_ which basics to
  // interpolate.
  if (interpolation_wanted()) pc_sint_(kPcStnBasics, pccstn.splist, pccstn.scomp, 6, 7, ier);
  pccstn.sindxf = true;
}

struct StationRow {
  std::vector<std::string_view> names;
  std::vector<Basic> need;
};

// Whether a station output can be computed from the station basics; a name
// not in the table never can.
bool station_computable(std::string_view name) {
  // Names are compared whole, which is why pc_dfst_ cuts them to 4 characters with name4 first.
  // CAPE, for example, needs scomp[1], scomp[2] and scomp[5] (kTmpc, kDwpc, kHght), while SELV
  // needs none and passes at once.
  static const StationRow kRows[] = {
      {{"SELV", "SLAT", "SLON", "STIM", "SPRI", "FELV"}, {}},
      {{"SHOW", "KINX", "TOTL", "CTOT", "LIFT", "LFTV", "LCLP", "LCLT", "LHAN", "MHAN", "HHAN"},
       {kPres, kTmpc, kDwpc}},
      {{"VTOT", "MLTH"}, {kPres, kTmpc}},
      {{"MLMR", "PWAT"}, {kPres, kDwpc}},
      {{"SWET"}, {kPres, kTmpc, kDwpc, kUwnd, kVwnd}},
      {{"BRCH", "BRCV"}, {kPres, kTmpc, kDwpc, kUwnd, kVwnd, kHght}},
      {{"CAPE", "CAPV", "CINS", "CINV", "EQLV", "EQTV", "LFCT", "LFCV"}, {kTmpc, kDwpc, kHght}},
  };
  for (const StationRow& row : kRows)
    for (std::string_view n : row.names)
      if (name == n) return basics_computable(row.need);
  return false;
}

// The first 4 characters of a caller's field.
std::string name4(std::string_view f) { return field(f, 4); }

bool bad_count(int noutpm, std::size_t have) {
  return noutpm < 1 || noutpm > kPcMaxParm || static_cast<std::size_t>(noutpm) > have;
}

// The checks of an output definition: a data set defined (-4) and a count
// the lists can hold (-5). When they pass, iret is 0 and the first noutpm
// flags are cleared.
bool start_definition(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
                      std::span<bool> cmpflg, int& iret) {
  // Tested before the count, so a call that fails both ways reports the missing data set. A
  // refusal leaves the flag lists untouched.
  if (!zavbdta.dsflg) {
    iret = PC_NO_DATA_SET;
    return false;
  }
  // The shortest list sets the limit: with 10 names, 10 character flags and 8 computable flags, a
  // count of 9 is refused.
  if (bad_count(noutpm, std::min({outprm.size(), chrflg.size(), cmpflg.size()}))) {
    iret = PC_BAD_NOUT;
    return false;
  }
  iret = 0;
  const auto n = static_cast<std::size_t>(noutpm);
  std::fill_n(chrflg.begin(), n, false);
  std::fill_n(cmpflg.begin(), n, false);
  return true;
}

}  // namespace

// Method 1 claims outputs first; pc_sing_ and then pc_slyr_ take from what cmpflg still leaves
// open, adding to ncomp. The count and the level conditions are reset before the checks, so a
// refused call clears them too.
void pc_dflv_(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
              std::span<bool> cmpflg, int& ncomp, int& iret) {
  ncomp = 0;
  pccond.levcnd = false;
  if (!start_definition(noutpm, outprm, chrflg, cmpflg, iret)) return;
  const auto n = static_cast<std::size_t>(noutpm);

  int ier = 0;
  pc_meth_(1, pcfile.jdsprm, pcfile.dsparm, noutpm, outprm, cmpflg, ncomp, ier);
  if (ier < 0) {
    iret = ier;
    return;
  }
  pc_sing_(noutpm, outprm, cmpflg, ncomp, ier);
  pc_slyr_(noutpm, outprm, cmpflg, ncomp, ier);

  // Waits until cmpflg is final. Outputs that cannot be computed keep the false character flag
  // from start_definition.
  for (std::size_t i = 0; i < n; ++i) {
    pctabl.qcmp[i] = cmpflg[i];
    if (cmpflg[i]) chrflg[i] = pctabl.qchr[i];
  }

  // Comes last because pc_sint_ reads the finished cmpflg, and because pc_slyr_ may have changed
  // doint while building the station methods. A failure in pc_sint_ is not passed on: doint is
  // then false and the definition still succeeds.
  if (interpolation_wanted())
    pc_sint_(noutpm, outprm, cmpflg, 2, 3, ier);
  else
    pcintx.doint = false;
}

// Unlike pc_dflv_, a refused call leaves ncomp and the conditions as they were.
void pc_dfst_(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
              std::span<bool> cmpflg, int& ncomp, int& iret) {
  if (!start_definition(noutpm, outprm, chrflg, cmpflg, iret)) return;
  const auto n = static_cast<std::size_t>(noutpm);
  std::fill_n(pccstn.scmflg.begin(), n, false);
  ncomp = 0;
  // The requested count, not the computable one, because stnprm and scmflg are indexed by the
  // caller's output position and pc_cmst_ skips the unset flags. With three outputs of which the
  // second is unknown, ksprm is 3 and ncomp is 2.
  pccstn.ksprm = noutpm;

  build_station_methods();

  int count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string name = name4(outprm[i]);
    const bool identity = name == "STID" || name == "STNM";
    if (identity || station_computable(name)) {
      cmpflg[i] = true;
      chrflg[i] = identity;
      pccstn.stnprm[i] = name;
      pccstn.scmflg[i] = true;
      ++count;
    } else {
      pccstn.scmflg[i] = false;
      fassign(pccstn.stnprm[i], "");
    }
  }
  ncomp = count;
  pccond.stncnd = false;
}

void pc_dfls_(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
              std::span<bool> cmpflg, std::span<bool> levflg, int& ncomp, int& iret) {
  ncomp = 0;
  // A level-flag list shorter than the outputs is refused like a bad count.
  if (zavbdta.dsflg && noutpm >= 1 && noutpm <= kPcMaxParm &&
      levflg.size() < static_cast<std::size_t>(noutpm)) {
    // Reached with a data set and a valid count only; other refusals are left to pc_dflv_, so a
    // missing data set still gets its own code.
    iret = PC_BAD_NOUT;
    return;
  }
  int nlev = 0;
  pc_dflv_(noutpm, outprm, chrflg, cmpflg, nlev, iret);
  if (iret != 0) return;
  const auto n = static_cast<std::size_t>(noutpm);
  if (nlev > 0)
    for (std::size_t i = 0; i < n; ++i)
      if (cmpflg[i]) levflg[i] = true;

  ncomp = nlev;
  // The station pass gets the whole list, not just the leftovers, so station positions match the
  // caller's. Where a name can be computed both ways the station result wins and levflg turns
  // false. If the levels give output 1 and the station gives output 2 of three, nlev is 1 and
  // ncomp ends at 2.
  if (nlev < noutpm) {
    std::array<bool, kPcMaxParm> schr{}, scmp{};
    int nst = 0, ier = 0;
    pc_dfst_(noutpm, outprm, schr, scmp, nst, ier);
    for (std::size_t i = 0; i < n; ++i) {
      if (!scmp[i]) continue;
      if (!cmpflg[i]) ++ncomp;  // a name computable both ways counts once
      cmpflg[i] = true;
      chrflg[i] = schr[i];
      levflg[i] = false;
    }
  } else {
    // The levels gave every output. Zero makes pc_cmst_ return PC_NO_STATION_OUTPUT instead of
    // running an earlier station definition.
    pccstn.ksprm = 0;
  }
}

void pc_sing_(int noutpm, std::span<const std::string> outprm, std::span<bool> cmpflg, int& np,
              int& iret) {
  iret = 0;
  // Cleared ahead of the early return, so slots of an earlier definition do not survive it.
  pcing.qing.fill(false);
  pcing.kinpos.fill(0);
  pcing.king = 0;
  if (noutpm == pctabl.kfound[0] || pcfile.jcord == 0 || !pcvert.vcomp[0]) return;

  struct Row {
    const char* name;
    bool ok;
    int slot;
  };
  const bool t = pcvert.vcomp[4], td = pcvert.vcomp[5];
  const Row rows[] = {{"DHGT", t, 9}, {"MHGT", t && td, 10}, {"PWTR", td, 11}, {"PSYM", t, 12}};
  const std::size_t n =
      std::min({static_cast<std::size_t>(std::clamp(noutpm, 0, kPcMaxParm)), outprm.size(), cmpflg.size()});
  for (std::size_t i = 0; i < n; ++i) {
    if (cmpflg[i]) continue;
    for (const Row& r : rows) {
      if (!r.ok || !fequal(outprm[i], r.name)) continue;
      // Slots count from 1 and the arrays from 0, while kinpos stores a 1-based output number so
      // that 0 can mean none. PWTR as the third output sets qing[10] and gives kinpos[10] the
      // value 3.
      const auto s = static_cast<std::size_t>(r.slot - 1);
      cmpflg[i] = true;
      ++np;
      ++pcing.king;
      pcing.kinpos[s] = static_cast<int>(i) + 1;
      pcing.qing[s] = true;
      break;
    }
  }
}

void pc_slyr_(int noutpm, std::span<const std::string> outprm, std::span<bool> cmpflg, int& np,
              int& iret) {
  iret = 0;
  // Has to precede the search below, since basics_computable reads the scomp flags made here.
  build_station_methods();
  pcing.qlayr.fill(false);
  for (std::string& p : pcing.prmlyr) fassign(p, "");
  pcing.klayr = 0;
  if (noutpm == pctabl.kfound[0] || pcfile.jcord == 0) return;

  static const StationRow kRows[] = {
      {{"RICH"}, {kPres, kTmpc, kUwnd, kVwnd, kHght}},
      {{"BVFQ", "BVSQ", "BVPD", "STAB"}, {kPres, kTmpc, kHght}},
      {{"LAPS"}, {kTmpc, kHght}},
      {{"STAP"}, {kPres, kTmpc}},
      {{"SHRM", "SHRD"}, {kUwnd, kVwnd, kHght}},
      {{"SEPA"}, {kTmpc}},
  };
  const std::size_t n =
      std::min({static_cast<std::size_t>(std::clamp(noutpm, 0, kPcMaxParm)), outprm.size(), cmpflg.size()});
  for (std::size_t i = 0; i < n; ++i) {
    if (cmpflg[i]) continue;
    for (const StationRow& r : kRows) {
      const auto hit = std::find_if(r.names.begin(), r.names.end(),
                                    [&](std::string_view nm) { return fequal(outprm[i], nm); });
      if (hit == r.names.end()) continue;
      if (basics_computable(r.need)) {
        cmpflg[i] = true;
        ++np;
        ++pcing.klayr;
        // Stored at the output's own index, so prmlyr[i] and qlayr[i] both describe output i.
        fassign(pcing.prmlyr[i], *hit);
        pcing.qlayr[i] = true;
      }
      // A name stands in one row only, so the search ends here even when its basics are lacking
      // and the output stays open.
      break;
    }
  }
}

// Builds a pair of methods: idx1 turns the data set into an intermediate list, idx2 turns that
// list into the outputs. The list starts with all candidates, is cut to what can be computed and
// is read, may grow by outputs to interpolate directly, and then both methods are rebuilt.
void pc_sint_(int noutpm, std::span<const std::string> outprm, std::span<const bool> cmpflg,
              int idx1, int idx2, int& iret) {
  iret = 0;
  pcintx.doint = true;

  // The intermediate list: the leading parameter, then the basics.
  std::vector<std::string> interm;
  interm.reserve(kPcMaxParm);
  interm.push_back(field(pcintx.prmint, 4));
  for (const std::string& b : pcintx.basics) {
    if (fsig(b).empty()) break;
    if (!fequal(b, pcintx.prmint) && interm.size() < kPcMaxParm) interm.push_back(field(b, 4));
  }

  std::array<bool, kPcMaxParm> cmp{};
  int np = 0, ier = 0;
  const auto build = [&](int idx, std::span<const std::string> in, std::span<const std::string> out) {
    cmp.fill(false);
    pc_meth_(idx, static_cast<int>(in.size()), in, static_cast<int>(out.size()), out, cmp, np, ier);
  };
  const std::span<const std::string> dataset = std::span<const std::string>(pcfile.dsparm).first(
      static_cast<std::size_t>(std::clamp(pcfile.jdsprm, 0, kPcMaxParm)));
  build(idx1, dataset, interm);

  bool needht = false;
  if (!cmp[0]) {
    // Height is looked up by position, so the basics must place it sixth in the list for this
    // fallback to work.
    const bool height = interm.size() >= 6 && cmp[5];
    if (!height) {
      iret = PC_NO_PRES_OR_HGHT;
      pcintx.doint = false;
      return;
    }
    needht = true;
  }

  bool changed = false;
  {
    std::vector<std::string> kept;
    for (std::size_t k = 0; k < interm.size(); ++k)
      if (cmp[k]) kept.push_back(interm[k]);
    // Dropping entries shifts the positions that method idx1 was built with, so it has to be built
    // again.
    changed = kept.size() != interm.size();
    interm = std::move(kept);
  }

  const std::size_t nout =
      std::min({static_cast<std::size_t>(std::clamp(noutpm, 0, kPcMaxParm)), outprm.size(), cmpflg.size()});
  const std::span<const std::string> outs = outprm.first(nout);
  // From here cmp is indexed by output, no longer by intermediate.
  build(idx2, interm, outs);

  // Keep the intermediates the second method reads.
  {
    const auto m2 = static_cast<std::size_t>(idx2 - 1);
    const int nin = static_cast<int>(interm.size());
    std::vector<bool> used(interm.size(), false);
    // The list cannot be empty here: either cmp[0] or cmp[5] was true, so at least one entry was
    // kept.
    used[0] = true;
    if (idx2 >= 1 && idx2 <= kPcMethods && pctabl.tabflg[m2]) {
      for (std::size_t i = 0; i < nout; ++i) {
        // Positions 1 to nin name list entries; others are skipped. With nin 6, a position of 3
        // marks used[2], while 0 or 9 marks nothing.
        const int p = pctabl.kans[m2][i];
        if (p >= 1 && p <= nin) used[static_cast<std::size_t>(p - 1)] = true;
      }
      for (std::size_t f = 0; f < static_cast<std::size_t>(pctabl.kfunc[m2]); ++f)
        for (std::size_t k = 0; k < kPcFuncIn; ++k) {
          const int p = pctabl.kposno[m2][f * kPcFuncIn + k];
          if (p >= 1 && p <= nin) used[static_cast<std::size_t>(p - 1)] = true;
        }
    }
    std::vector<std::string> kept;
    for (std::size_t k = 0; k < interm.size(); ++k)
      if (used[k] || (needht && interm[k] == "HGHT")) kept.push_back(interm[k]);
    changed = changed || kept.size() != interm.size();
    interm = std::move(kept);
  }

  // Outputs the intermediates cannot give are interpolated themselves, as
  // far as the list has room.
  if (!pcintx.bsonly) {
    for (std::size_t i = 0; i < nout; ++i) {
      if (!cmpflg[i] || cmp[i]) continue;
      const std::string name = name4(outprm[i]);
      if (std::find(interm.begin(), interm.end(), name) != interm.end()) continue;
      // Outputs beyond the room left are not added to the list.
      if (interm.size() == kPcMaxParm) break;
      interm.push_back(name);
      changed = true;
    }
  }

  // Both methods hold positions in the list, so a change calls for rebuilding the pair, not just
  // one.
  if (changed) {
    build(idx1, dataset, interm);
    build(idx2, interm, outs);
  }

  const auto h = std::find(interm.begin(), interm.end(), std::string("HGHT"));
  // Taken after the last change to the list, as a 1-based position: with HGHT third it is 3, and
  // without HGHT it is 0.
  const int jh = h == interm.end() ? 0 : static_cast<int>(h - interm.begin()) + 1;
  if (idx1 == 2) pcintx.jhght2 = jh;
  if (idx1 == 6) pcintx.jhght6 = jh;
}

}  // namespace broma
