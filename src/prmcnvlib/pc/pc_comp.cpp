// Running a built method on one level, and the function dispatcher. This is
// the per-level path: positions and pre-resolved calls only, no allocation.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"

namespace broma {

namespace {

// The option an entry reads from the output it computes; empty when the
// output has no such condition (or the function makes an intermediate value).
std::optional<float> entry_condition(PrCond c) {
  if (c == PrCond::none) return std::nullopt;
  float value = RMISSD;
  std::array<char, 8> text{};
  int ier = 0;
  // pc_gcnd_ finds the output through pccond.icndtp and ilvprm or istprm, so these must be set
  // before the call.
  pc_gcnd_(c == PrCond::direction ? "$" : "!", 1, value, text, ier);
  if (ier != 0) return std::nullopt;
  // A condition whose text is not a number still returns status 0 with RMISSD, so the option is
  // then present but missing.
  return value;
}

// Positions outside the work table read as missing and are never written.
void run_functions(int nfunc, std::span<const PcCall> calls, std::span<const int> ipos, int idim,
                   std::span<const int> iout, bool setlev, std::span<const int> locout,
                   std::span<float> data) {
  // Type 1 makes pc_gcnd_ read the level conditions; without setlev the type and output number
  // left by earlier code stay in force.
  if (setlev) pccond.icndtp = 1;
  const std::size_t n =
      std::min({static_cast<std::size_t>(std::max(nfunc, 0)), calls.size(), iout.size()});
  const auto dim = static_cast<std::size_t>(std::max(idim, 0));
  // idim stays the stride even when it exceeds the inputs a function can take: with idim 5 the
  // second function starts at ipos[5], whatever slots is.
  const std::size_t slots = std::min<std::size_t>(dim, kPcFuncIn);
  for (std::size_t f = 0; f < n; ++f) {
    // An output number of 0 makes pc_gcnd_ report no condition.
    if (setlev) pccond.ilvprm = f < locout.size() ? locout[f] : 0;
    PrArgs a;
    for (std::size_t k = 0; k < slots; ++k) {
      const std::size_t at = f * dim + k;
      if (at >= ipos.size()) break;
      const int p = ipos[at];
      if (p > 0 && static_cast<std::size_t>(p) <= data.size()) a.x[k] = data[static_cast<std::size_t>(p - 1)];
    }
    const int q = iout[f];
    if (q < 1 || static_cast<std::size_t>(q) > data.size()) continue;
    // Results go back into the work table, so a function must come after those whose results it
    // reads. Its own inputs are already copied to a, so it may overwrite one of them.
    float& out = data[static_cast<std::size_t>(q - 1)];
    const PcCall& c = calls[f];
    switch (c.kind) {
      case PcCallKind::blank:
        break;
      case PcCallKind::same:
      case PcCallKind::code:
        out = a.x[0];
        break;
      case PcCallKind::pr:
        a.telv = pcsstn.telv;
        a.tlat = pcsstn.tlat;
        a.tlon = pcsstn.tlon;
        a.cond = entry_condition(c.pr->cond);
        out = c.pr->call(a);
        break;
      case PcCallKind::unknown:
        out = RMISSD;
        break;
    }
  }
}

}  // namespace

void pc_comp_(int index, std::span<const float> datin, std::span<float> datout, int& iret) {
  if (index < 1 || index > kPcMethods || !pctabl.tabflg[static_cast<std::size_t>(index - 1)]) {
    iret = PC_NO_METHOD;
    return;
  }
  const auto m = static_cast<std::size_t>(index - 1);
  const int nin = pctabl.kinpm[m];
  const int nout = pctabl.koutpm[m];
  if (nin <= 0 || nout <= 0) {
    iret = PC_NO_METHOD;
    return;
  }
  iret = 0;

  std::array<float, kPcMaxTable> work;
  // Inputs take positions 1 to nin; the rest start missing, so a value beyond a short datin or a
  // result not yet computed reads as missing.
  work.fill(RMISSD);
  const std::size_t ncopy = std::min({static_cast<std::size_t>(nin), datin.size(), work.size()});
  std::copy_n(datin.begin(), ncopy, work.begin());

  if (pctabl.kfunc[m] > 0) {
    const bool setlev = index == 1 || index == 3;
    run_functions(pctabl.kfunc[m], pctabl.kcall[m], pctabl.kposno[m], kPcFuncIn, pctabl.koutfn[m],
                  setlev, pctabl.kowner[m], work);
  }

  const std::size_t nset = std::min({static_cast<std::size_t>(nout), datout.size(), pctabl.kans[m].size()});
  for (std::size_t i = 0; i < nset; ++i) {
    const int p = pctabl.kans[m][i];
    // kans gives the 1-based work position of output i, so position 3 reads work[2]; a position
    // outside the table leaves datout[i] as the caller set it.
    if (p > 0 && p <= kPcMaxTable) datout[i] = work[static_cast<std::size_t>(p - 1)];
  }
}

void pc_func_(int nfunc, std::span<const std::string> funcs, std::span<const int> ipos, int idim,
              std::span<const int> iout, bool setlev, std::span<const int> locout,
              std::span<float> data, int& iret) {
  iret = 0;
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(nfunc, 0)), funcs.size());
  std::vector<PcCall> calls(n);
  // Names are resolved here on every call, which pc_comp_ avoids by using the calls stored in
  // kcall.
  for (std::size_t f = 0; f < n; ++f) calls[f] = pc_call_of(funcs[f]);
  run_functions(static_cast<int>(n), calls, ipos, idim, iout, setlev, locout, data);
}

}  // namespace broma
