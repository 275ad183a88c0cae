// Building a method: which conversion functions, in which order, turn a
// method's inputs into its outputs. All name searches happen here, once per
// output definition, so that a level run works on positions only.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/tb/tb.h"

namespace broma {

namespace {

using Inputs = std::array<int, kPcFuncIn>;

// The working table of one build: position p (1-based) holds an available
// parameter, the function producing it and that function's input positions.
struct Work {
  std::vector<std::string> prm;
  std::vector<std::string> fnc;
  std::vector<Inputs> pos;
  bool full = false;  // a further parameter would not fit

  int size() const { return static_cast<int>(prm.size()); }
  // First position in from..to (1-based, inclusive) holding name; 0 none.
  int find(std::string_view name, int from, int to) const {
    for (int p = std::max(from, 1); p <= to; ++p)
      if (fequal(prm[static_cast<std::size_t>(p - 1)], name)) return p;
    return 0;
  }
  int append(std::string_view name, std::string_view func, const Inputs& in) {
    if (size() == kPcMaxTable) {
      full = true;
      return 0;
    }
    prm.push_back(field(name, 4));
    fnc.push_back(field(func, 8));
    pos.push_back(in);
    return size();
  }
};

// The input positions of table entry e (0-based) in the working table;
// false when one of its inputs is not available.
bool entry_inputs(const Work& w, std::size_t e, Inputs& in) {
  in.fill(0);
  for (std::size_t k = 0; k < kPcFuncIn; ++k) {
    const std::string& name = pcfunc.tplist[e * kPcFuncIn + k];
    if (fsig(name).empty()) break;  // the list ends at the first blank input
    in[k] = w.find(name, 1, w.size());
    if (in[k] == 0) return false;
  }
  return true;
}

void read_table_once() {
  if (zavbdta.tablrd) return;
  int ier = 0;
  tb_pcnv_("pcconv.tbl", kPcMaxTable, pcfunc.jtfunc, pcfunc.tparms, pcfunc.tfuncs, pcfunc.tplist,
           ier);
  pcfunc.jtfunc = std::clamp(pcfunc.jtfunc, 0, kPcMaxTable);
  zavbdta.tablrd = true;  // a table that cannot be read is not tried again
  ++pckept.tables;
}

// What a build finds for a method's outputs: found[i] and, in ans[i], the
// working-table position that holds output i.
struct Found {
  std::span<bool> found;
  std::array<int, kPcMaxParm>& ans;
  int count = 0;
  void mark(std::size_t i, int p) {
    found[i] = true;
    ans[i] = p;
    ++count;
  }
};

// Method m as if never built.
void clear_method(std::size_t m, int ninpm, int noutpm) {
  pctabl.kinpm[m] = ninpm;
  pctabl.koutpm[m] = noutpm;
  pctabl.kfunc[m] = 0;
  for (std::string& f : pctabl.kfuncn[m]) fassign(f, "");
  pctabl.koutfn[m].fill(0);
  pctabl.kposno[m].fill(0);
  pctabl.kans[m].fill(0);
  pctabl.kcall[m].fill(PcCall{});
  pctabl.kowner[m].fill(0);
}

// The working table seeded with the inputs (their first 4 characters) and
// the other spellings of temperature and dew point.
Work seeded(std::span<const std::string> prmin, int ninpm) {
  Work w;
  w.prm.reserve(kPcMaxTable);
  w.fnc.reserve(kPcMaxTable);
  w.pos.reserve(kPcMaxTable);
  for (std::size_t i = 0; i < static_cast<std::size_t>(ninpm); ++i) w.append(prmin[i], "", Inputs{});
  static constexpr std::array<std::pair<const char*, const char*>, 4> kAliases = {{
      {"TEMP", "TMPC"}, {"TMPC", "TEMP"}, {"DWPT", "DWPC"}, {"DWPC", "DWPT"}}};
  for (const auto& [from, to] : kAliases) {
    if (const int p = w.find(from, 1, ninpm)) w.append(to, "SAMEPARM", Inputs{p, 0, 0, 0});
  }
  return w;
}

// One pass of derivation: each wanted output from the first table entry, in
// file order, whose inputs are there, then every intermediate parameter the
// table can make, each visible to the entries after it. False when no entry
// is still waiting for an input.
bool derive_pass(Work& w, std::span<const std::string> prmout, std::size_t nout, int noutpm, Found& f) {
  const auto ntab = static_cast<std::size_t>(pcfunc.jtfunc);
  bool more = false;
  for (std::size_t i = 0; i < nout && f.count < noutpm && !w.full; ++i) {
    if (f.found[i]) continue;
    for (std::size_t e = 0; e < ntab; ++e) {
      if (!fequal(pcfunc.tparms[e], prmout[i])) continue;
      Inputs in;
      if (!entry_inputs(w, e, in)) {
        more = true;
        continue;
      }
      const int p = w.append(pcfunc.tparms[e], pcfunc.tfuncs[e], in);
      if (p != 0) f.mark(i, p);
      break;
    }
  }
  if (f.count < noutpm && more && !w.full) {
    for (std::size_t e = 0; e < ntab && !w.full; ++e) {
      if (w.find(pcfunc.tparms[e], 1, w.size()) != 0) continue;
      Inputs in;
      if (entry_inputs(w, e, in)) w.append(pcfunc.tparms[e], pcfunc.tfuncs[e], in);
    }
  }
  return more;
}

// Finds the outputs among the positions each pass adds, deriving until all
// are found, the table is full or nothing more can be made.
void derive(Work& w, std::span<const std::string> prmout, std::size_t nout, int noutpm, Found& f) {
  int ntbold = 0;
  bool more = true;
  while (f.count < noutpm && ntbold < w.size() && more) {
    for (std::size_t i = 0; i < nout && f.count < noutpm; ++i) {
      if (f.found[i]) continue;
      if (const int p = w.find(prmout[i], ntbold + 1, w.size())) f.mark(i, p);
    }
    if (f.count < noutpm) read_table_once();
    ntbold = w.size();
    // A full working table stops deriving; what the last pass added has
    // just been searched.
    if (f.count >= noutpm || w.full) break;
    more = derive_pass(w, prmout, nout, noutpm, f);
  }
}

// The positions the found outputs depend on (1), from the outputs down.
// Every input lies below the position that uses it, so one downward walk
// marks everything.
std::array<unsigned char, kPcMaxTable + 1> needed(const Work& w, const std::array<int, kPcMaxParm>& ans,
                                                  std::size_t nout, int ninpm) {
  std::array<unsigned char, kPcMaxTable + 1> list{};
  int top = 0;
  for (std::size_t i = 0; i < nout; ++i) {
    if (ans[i] > ninpm) {
      list[static_cast<std::size_t>(ans[i])] = 2;
      top = std::max(top, ans[i]);
    }
  }
  for (int p = top; p > ninpm; --p) {
    if (list[static_cast<std::size_t>(p)] != 2) continue;
    list[static_cast<std::size_t>(p)] = 1;
    for (int q : w.pos[static_cast<std::size_t>(p - 1)])
      if (q > ninpm && list[static_cast<std::size_t>(q)] != 1) list[static_cast<std::size_t>(q)] = 2;
  }
  return list;
}

// The function list of method m, in working-table order: a valid execution
// order in which a work-table position means the same at build and run
// time. Returns the number of functions.
int store_functions(std::size_t m, const Work& w, const std::array<unsigned char, kPcMaxTable + 1>& list,
                    int ninpm) {
  int nf = 0;
  for (int p = ninpm + 1; p <= w.size(); ++p) {
    if (list[static_cast<std::size_t>(p)] == 0) continue;
    const auto f = static_cast<std::size_t>(nf++);
    const auto wp = static_cast<std::size_t>(p - 1);
    pctabl.kfuncn[m][f] = w.fnc[wp];
    for (std::size_t k = 0; k < kPcFuncIn; ++k) pctabl.kposno[m][f * kPcFuncIn + k] = w.pos[wp][k];
    pctabl.koutfn[m][f] = p;
    pctabl.kcall[m][f] = pc_call_of(w.fnc[wp]);
  }
  pctabl.kfunc[m] = nf;
  return nf;
}

// Which output each function produces, for the conditions it may read.
void mark_owners(std::size_t m, std::size_t nout, int nf) {
  for (std::size_t i = 0; i < nout; ++i) {
    if (pctabl.kans[m][i] <= 0) continue;
    for (std::size_t f = 0; f < static_cast<std::size_t>(nf); ++f)
      if (pctabl.koutfn[m][f] == pctabl.kans[m][i]) pctabl.kowner[m][f] = static_cast<int>(i) + 1;
  }
}

// The level outputs that are texts: made by a code-to-text function.
void mark_text_outputs(const Work& w, std::size_t nout) {
  for (std::size_t i = 0; i < nout; ++i) {
    pctabl.qchr[i] = false;
    fassign(pctabl.chrfnc[i], "");
    const int p = pctabl.kans[0][i];
    if (p == 0) continue;
    const std::string& fn = w.fnc[static_cast<std::size_t>(p - 1)];
    if (fn.starts_with("PT")) {
      pctabl.qchr[i] = true;
      pctabl.chrfnc[i] = fn;
    }
  }
}

// ---- Kept methods -----------------------------------------------------------

std::vector<std::string> input_key(std::span<const std::string> prmin, int ninpm) {
  std::vector<std::string> k;
  for (std::size_t i = 0; i < static_cast<std::size_t>(ninpm); ++i) k.push_back(field(prmin[i], 4));
  return k;
}

std::vector<std::string> output_key(std::span<const std::string> prmout, std::size_t nout) {
  std::vector<std::string> k;
  for (std::size_t i = 0; i < nout; ++i) k.emplace_back(fsig(prmout[i]));
  return k;
}

bool same_lists(const PcKeptMethod& k, std::span<const std::string> prmin, int ninpm,
                std::span<const std::string> prmout, std::size_t nout) {
  if (k.in.size() != static_cast<std::size_t>(ninpm) || k.out.size() != nout) return false;
  for (std::size_t i = 0; i < nout; ++i)
    if (k.out[i] != fsig(prmout[i])) return false;
  for (std::size_t i = 0; i < k.in.size(); ++i)
    if (k.in[i] != field(prmin[i], 4)) return false;
  return true;
}

// The method kept from these lists on the tables now in use; null when
// none is.
const PcKeptMethod* kept_method(std::size_t m, std::span<const std::string> prmin, int ninpm,
                                std::span<const std::string> prmout, std::size_t nout) {
  for (const PcKeptMethod& k : pckept.methods[m]) {
    if (k.tables != pckept.tables || k.tablrd != zavbdta.tablrd || k.pptabl != zavbdta.pptabl) continue;
    if (same_lists(k, prmin, ninpm, prmout, nout)) return &k;
  }
  return nullptr;
}

// Method m as the kept build left it.
void restore_method(std::size_t m, const PcKeptMethod& k, std::span<bool> cmpflg) {
  const std::size_t nf = k.kfuncn.size();
  const auto was = static_cast<std::size_t>(std::clamp(pctabl.kfunc[m], 0, kPcMaxTable));
  for (std::size_t f = nf; f < was; ++f) {
    fassign(pctabl.kfuncn[m][f], "");
    pctabl.koutfn[m][f] = 0;
    pctabl.kcall[m][f] = PcCall{};
    pctabl.kowner[m][f] = 0;
  }
  std::fill(pctabl.kposno[m].begin() + static_cast<std::ptrdiff_t>(nf * kPcFuncIn),
            pctabl.kposno[m].begin() + static_cast<std::ptrdiff_t>(std::max(nf, was) * kPcFuncIn), 0);
  std::copy(k.kfuncn.begin(), k.kfuncn.end(), pctabl.kfuncn[m].begin());
  std::copy(k.kposno.begin(), k.kposno.end(), pctabl.kposno[m].begin());
  std::copy(k.koutfn.begin(), k.koutfn.end(), pctabl.koutfn[m].begin());
  std::copy(k.kowner.begin(), k.kowner.end(), pctabl.kowner[m].begin());
  std::copy(k.kcall.begin(), k.kcall.end(), pctabl.kcall[m].begin());
  pctabl.kfunc[m] = static_cast<int>(nf);
  pctabl.kinpm[m] = static_cast<int>(k.in.size());
  pctabl.koutpm[m] = static_cast<int>(k.out.size());
  pctabl.kans[m] = k.kans;
  for (std::size_t i = 0; i < k.out.size(); ++i) {
    cmpflg[i] = k.found[i];
    pctabl.qint[m][i] = k.qint[i];
    pctabl.qext[m][i] = k.qext[i];
    pctabl.qang[m][i] = k.qang[i];
    if (m == 0) {
      pctabl.qchr[i] = k.qchr[i];
      pctabl.chrfnc[i] = k.chrfnc[i];
    }
  }
  pctabl.kfound[m] = k.kfound;
  pctabl.tabflg[m] = true;
}

void keep_method(std::size_t m, std::span<const std::string> prmin, int ninpm, std::span<const std::string> prmout,
                 std::size_t nout, std::span<const bool> cmpflg) {
  PcKeptMethod k;
  k.tables = pckept.tables;
  k.tablrd = zavbdta.tablrd;
  k.pptabl = zavbdta.pptabl;
  k.in = input_key(prmin, ninpm);
  k.out = output_key(prmout, nout);
  k.kfound = pctabl.kfound[m];
  const auto nf = static_cast<std::size_t>(pctabl.kfunc[m]);
  const auto first = [nf](const auto& a, std::size_t per = 1) {
    return std::vector(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(nf * per));
  };
  k.kfuncn = first(pctabl.kfuncn[m]);
  k.kposno = first(pctabl.kposno[m], kPcFuncIn);
  k.koutfn = first(pctabl.koutfn[m]);
  k.kowner = first(pctabl.kowner[m]);
  k.kcall = first(pctabl.kcall[m]);
  k.kans = pctabl.kans[m];
  for (std::size_t i = 0; i < nout; ++i) {
    k.found[i] = cmpflg[i];
    k.qint[i] = pctabl.qint[m][i];
    k.qext[i] = pctabl.qext[m][i];
    k.qang[i] = pctabl.qang[m][i];
    k.qchr[i] = pctabl.qchr[i];
    k.chrfnc[i] = pctabl.chrfnc[i];
  }
  std::vector<PcKeptMethod>& list = pckept.methods[m];
  list.insert(list.begin(), std::move(k));
  if (list.size() > kPcKeptPerMethod) list.pop_back();
}

}  // namespace

void pc_meth_(int index, int ninpm, std::span<const std::string> prmin, int noutpm,
              std::span<const std::string> prmout, std::span<bool> cmpflg, int& np, int& iret) {
  if (ninpm < 1 || ninpm > kPcMaxParm || static_cast<std::size_t>(ninpm) > prmin.size()) {
    iret = PC_BAD_NPARM;
    return;
  }
  if (noutpm < 1 || noutpm > kPcMaxParm || static_cast<std::size_t>(noutpm) > prmout.size() ||
      static_cast<std::size_t>(noutpm) > cmpflg.size()) {
    iret = PC_BAD_NOUT;
    return;
  }
  if (index < 1 || index > kPcMethods) {
    iret = PC_BAD_METHOD;
    return;
  }
  iret = 0;
  const auto m = static_cast<std::size_t>(index - 1);
  const auto nout = static_cast<std::size_t>(noutpm);

  if (const PcKeptMethod* k = kept_method(m, prmin, ninpm, prmout, nout)) {
    restore_method(m, *k, cmpflg);
    np = k->kfound;
    return;
  }

  clear_method(m, ninpm, noutpm);
  std::fill_n(cmpflg.begin(), nout, false);
  Work w = seeded(prmin, ninpm);
  Found found{cmpflg, pctabl.kans[m]};
  derive(w, prmout, nout, noutpm, found);
  const int nf = store_functions(m, w, needed(w, pctabl.kans[m], nout, ninpm), ninpm);
  if (index == 1 || index == 3) mark_owners(m, nout, nf);

  int ier = 0;
  pc_ckpm_(index, noutpm, prmout, ier);
  if (index == 1) mark_text_outputs(w, nout);

  np = found.count;
  pctabl.kfound[m] = found.count;
  pctabl.tabflg[m] = true;
  keep_method(m, prmin, ninpm, prmout, nout, cmpflg);
}

}  // namespace broma
