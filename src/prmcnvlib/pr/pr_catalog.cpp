// Dispatch names of the conversion functions.
#include "prmcnvlib/pr/pr_catalog.h"

#include <string_view>
#include <unordered_map>
#include <utility>

#include "prmcnvlib/pr/pr.h"

namespace broma {

namespace {

// Maps dispatch names to conversion functions through one uniform call signature, so that a
// dispatcher can call any of them with the same PrArgs. Functions that take nothing but x1, x2 and
// so on are wrapped by plain, which reads the argument count from the function's own type. Those
// that also need station data, an output condition or a fixed constant have small adapters. The
// two macros turn both kinds into rows of kCatalog, and pr_catalog_find looks a row up by name
// through an index built on first use.
template <typename... A>
constexpr int arity(float (*)(A...)) {
  return static_cast<int>(sizeof...(A));
}

template <auto F, std::size_t... I>
float call_with(const PrArgs& a, std::index_sequence<I...>) {
  return F(a.x[I]...);
}

// A function called with x1, x2, ... in order, as many as it takes.
template <auto F>
float plain(const PrArgs& a) {
  return call_with<F>(a, std::make_index_sequence<static_cast<std::size_t>(arity(F))>{});
}

// Whole-number template arguments: clang 14 takes no floating-point ones.
// Every pressure here is exact in hundredths of a millibar.
template <int CentiMb>
float zalt(const PrArgs& a) {
  // The division restores millibars: 101325 becomes 1013.25.
  return pr_zalt_(a.x[0], static_cast<float>(CentiMb) / 100.0f);
}

template <int G>
float wave(const PrArgs& a) {
  return pr_wphf_(a.x[0], a.x[1], static_cast<float>(G));
}

// Station values come from PrArgs and not from x, so they are left out of the input count given in
// the table: PALT is listed with 1 although pr_palt_ takes two arguments.
float palt(const PrArgs& a) { return pr_palt_(a.x[0], a.telv); }
float pmsl(const PrArgs& a) { return pr_pmsl_(a.x[0], a.x[1], a.x[2], a.telv); }
float altp(const PrArgs& a) { return pr_altp_(a.x[0], a.telv); }
float cmsl(const PrArgs& a) { return pr_cmsl_(a.x[0], a.telv); }
float lati(const PrArgs& a) { return pr_lati_(a.tlat, a.tlon, a.x[0], a.x[1], a.telv); }
float loni(const PrArgs& a) { return pr_loni_(a.tlat, a.tlon, a.x[0], a.x[1], a.telv); }
float direction(const PrArgs& a) { return a.cond ? *a.cond : 90.0f; }
float wcmp(const PrArgs& a) { return pr_wcmp_(a.x[0], a.x[1], direction(a)); }
float wnml(const PrArgs& a) { return pr_wnml_(a.x[0], a.x[1], direction(a)); }
float ltmp(const PrArgs& a) {
  // A missing condition, a zero or a negative one falls back to 500 mb.
  const float p = a.cond && *a.cond > 0.0f ? *a.cond : 500.0f;
  return pr_ltmp_(a.x[0], a.x[1], p);
}
// Statute miles to kilometres and back, through whole feet on the way back.
float hgks(const PrArgs& a) { return pr_hgmk_(pr_hgfm_(pr_hgsf_(a.x[0]))); }
float hgsk(const PrArgs& a) { return pr_hgfs_(pr_hgmf_(pr_hgkm_(a.x[0]))); }
// The two unused amounts are passed as missing, which lets the four-input function serve a
// two-input name.
float dprn(const PrArgs& a) { return pr_pr6x_(a.x[0], a.x[1], RMISSD, RMISSD); }

// The lower-case argument is pasted into the function name and the upper-case one into the
// dispatch name: PLAIN(TMCF, tmcf) gives "PR_TMCF" and pr_tmcf_. The input count follows the
// function's signature here, whereas CUSTOM states it by hand and must agree with what its adapter
// reads from x.
#define PLAIN(UP, low) \
  PrEntry { "PR_" #UP, arity(pr_##low##_), PrCond::none, &plain<pr_##low##_> }
#define CUSTOM(UP, n, cond, fn) \
  PrEntry { "PR_" #UP, n, PrCond::cond, &fn }

// clang-format off
constexpr PrEntry kCatalog[] = {
    PLAIN(TMCF, tmcf),  PLAIN(TMFC, tmfc),  PLAIN(TMCK, tmck),
    PLAIN(TMKC, tmkc),  PLAIN(TMFK, tmfk),  PLAIN(TMKF, tmkf),
    PLAIN(ALTI, alti),  PLAIN(ALTM, altm),  CUSTOM(PALT, 1, none, palt),
    CUSTOM(PMSL, 3, none, pmsl),           PLAIN(PANY, pany),
    PLAIN(AMSL, amsl),  CUSTOM(ALTP, 1, none, altp),
    PLAIN(SALI, sali),  PLAIN(DWDP, dwdp),  PLAIN(RELH, relh),
    PLAIN(RHDP, rhdp),  PLAIN(MIXR, mixr),  PLAIN(THTA, thta),
    PLAIN(THTE, thte),  PLAIN(DRCT, drct),  PLAIN(SPED, sped),
    PLAIN(UWND, uwnd),  PLAIN(VWND, vwnd),  PLAIN(WIND, wind),
    CUSTOM(WCMP, 2, direction, wcmp),      CUSTOM(WNML, 2, direction, wnml),
    PLAIN(KNMS, knms),  PLAIN(KNMH, knmh),  PLAIN(MHKN, mhkn),
    PLAIN(MSKN, mskn),  PLAIN(PRES, pres),  PLAIN(TMPK, tmpk),
    PLAIN(HEAT, heat),  PLAIN(HMTR, hmtr),  PLAIN(WCEQ, wceq),
    PLAIN(WCHT, wcht),  PLAIN(DWPT, dwpt),  PLAIN(TLCL, tlcl),
    PLAIN(PLCL, plcl),  PLAIN(PKDD, pkdd),  PLAIN(PKSS, pkss),
    PLAIN(PSPD, pspd),  PLAIN(HGFM, hgfm),  PLAIN(HGMF, hgmf),
    CUSTOM(LATI, 2, none, lati),           CUSTOM(LONI, 2, none, loni),
    PLAIN(LHVP, lhvp),  PLAIN(DDEN, dden),  PLAIN(TVRK, tvrk),
    PLAIN(VAPR, vapr),  PLAIN(CMBC, cmbc),  PLAIN(CLOA, cloa),
    PLAIN(CLCT, clct),  PLAIN(CTCC, ctcc),  PLAIN(CFCT, cfct),
    PLAIN(CTCF, ctcf),  PLAIN(SKYX, skyx),  PLAIN(WCCV, wccv),
    PLAIN(CSYL, csyl),  PLAIN(CSYM, csym),  PLAIN(CSYH, csyh),
    PLAIN(CSYT, csyt),  PLAIN(PTSY, ptsy),  PLAIN(P03C, p03c),
    PLAIN(HGKM, hgkm),  PLAIN(HGMD, hgmd),  PLAIN(HGMK, hgmk),
    PLAIN(COMX, comx),  PLAIN(DDEP, ddep),  CUSTOM(ZMSL, 1, none, zalt<101325>),
    CUSTOM(Z000, 1, none, zalt<100000>),  CUSTOM(Z950, 1, none, zalt<95000>),
    CUSTOM(Z900, 1, none, zalt<90000>),   CUSTOM(Z850, 1, none, zalt<85000>),
    CUSTOM(Z800, 1, none, zalt<80000>),   PLAIN(HGFS, hgfs),
    PLAIN(HGSF, hgsf),  PLAIN(D100, d100),  PLAIN(M100, m100),
    PLAIN(INMM, inmm),  PLAIN(MMIN, mmin),  CUSTOM(HGKS, 1, none, hgks),
    CUSTOM(HGSK, 1, none, hgsk),           PLAIN(COMT, comt),
    PLAIN(COML, coml),  PLAIN(COMM, comm),  PLAIN(COMH, comh),
    PLAIN(CLDB, cldb),  PLAIN(CLCX, clcx),  PLAIN(CLHX, clhx),
    PLAIN(NSYM, nsym),  CUSTOM(LTMP, 2, pressure, ltmp),
    PLAIN(STDZ, stdz),  PLAIN(THWC, thwc),  PLAIN(TMWB, tmwb),
    PLAIN(VSKN, vskn),  CUSTOM(WAV2, 2, none, wave<2>),
    CUSTOM(WAV4, 2, none, wave<4>),     CUSTOM(WAV5, 2, none, wave<5>),
    PLAIN(WVDD, wvdd),  PLAIN(WPHM, wphm),  PLAIN(WVSW, wvsw),
    PLAIN(DMAX, dmax),  PLAIN(DMIN, dmin),  PLAIN(TPFR, tpfr),
    PLAIN(PR6X, pr6x),  CUSTOM(DPRN, 2, none, dprn),
    PLAIN(XVFR, xvfr),  PLAIN(IGRO, igro),  PLAIN(PR24, pr24),
    PLAIN(QUOT, quot),  CUSTOM(CMSL, 1, none, cmsl),
    PLAIN(MOBS, mobs),  PLAIN(WCFR, wcfr),  PLAIN(WXVF, wxvf),
    PLAIN(TPWN, tpwn),  PLAIN(AWNM, awnm),  PLAIN(FOSB, fosb),
    PLAIN(WCMS, wcms),
};
// clang-format on

#undef PLAIN
#undef CUSTOM

// Only trailing blanks go, so a leading blank still prevents a match. An all-blank name becomes
// empty, which no entry has.
std::string_view without_trailing_blanks(std::string_view s) {
  const std::size_t n = s.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : s.substr(0, n + 1);
}

}  // namespace

std::span<const PrEntry> pr_catalog() { return kCatalog; }

const PrEntry* pr_catalog_find(std::string_view name) {
  // The index is built once, on the first call, and C++ makes that initialization thread-safe. Its
  // keys and pointers refer to kCatalog, which lives as long as the program, so returned pointers
  // stay valid. If a name were entered twice, emplace would keep the first row.
  static const std::unordered_map<std::string_view, const PrEntry*> index = [] {
    std::unordered_map<std::string_view, const PrEntry*> m;
    for (const PrEntry& e : kCatalog) m.emplace(e.name, &e);
    return m;
  }();
  const auto it = index.find(without_trailing_blanks(name));
  return it == index.end() ? nullptr : it->second;
}

}  // namespace broma
