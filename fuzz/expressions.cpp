// Diagnostic expressions evaluated on a 4 x 3 internal grid whose file
// read serves a few grids by name: the first byte picks the default level
// and whether the rest is the expression itself or the choices of one
// built from the language's own words (functions, operands, modifiers).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dv/dv.h"
#include "support/diag_engine.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"

using namespace broma;

namespace {

// An expression grown from the bytes: each byte picks a word or a
// punctuation, so most inputs are near the grammar.
std::string grammar_shaped(std::string_view bytes) {
  static const char* const kWords[] = {"ADD(", "SUB(", "MIXR(", "MAG(", "ABS(", "FOO(", "VADD(", "TMPK",  "DWPC",
                                       "PRES", "VEC",  "WND",   "OBS",  "GEO",  "MASS", "STAB", "MIXS", "PSYM",
                                       "1E",   ",",    ")",     "@850", "@850:500", "@500:500", "%PRES", "%SGMA",
                                       "%Q",   "^230101/0000", "^230101/0000:230101/0600", "^ZZZ", "+2", "+4",
                                       "[",    "]",    ";",     "//SAV", "LYR_", "ENS_", "(",
                                       "QUO(", "EXP(", "EXPI(", "TAN(", "NINT(", "INT(", "ATN2(", "KNTS(",
                                       "LN(",  "ASIN(", "AVG(", "MUL(", "SQRT(", "STAB(", "BVSQ(", "THAN(",
                                       "WNDX(", "THTE(", "TMST(", "TMWK(", "GEO(", "AGE(", "ISAL(", "THRM(",
                                       "AGE", "ISAL", "THRM", "UR(",
                                       "FRNT(", "QVEC(", "VLAV(", "VLDF(", "LTRN(", "MDIV(", "MSDV(", "QVCL(",
                                       "WSHR(", "RICH(", "PVOR(", "THTA", "HGHT", "%THTA", "%HGHT", "@3000:1000"};
  constexpr std::size_t kCount = sizeof kWords / sizeof kWords[0];
  std::string e;
  for (unsigned char b : bytes) e += kWords[b % kCount];
  return e;
}

bool known_status(int s) {
  static const int kStatuses[] = {0,   -1,  -3,  -4,  -6,  -7,  -8,  -10, -11, -12, -13, -16, -17, -18, -19, -20,
                                  -21, -22, -23, -24, -25, -26, -27, -28, -32, -36, -70, -71, -72, -74, -75, -76};
  return std::find(std::begin(kStatuses), std::end(kStatuses), s) != std::end(kStatuses);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  static const char* const kLevels[] = {"500", "850:500", "", "1000"};
  const char* glevel = kLevels[in.number(0, 3)];
  const bool shaped = in.number(0, 1) == 1;
  const std::string expr = shaped ? grammar_shaped(in.rest()) : std::string(in.rest());
  reset_er_state();
  int iret = 0;
  er_stat_(0, -1, false, iret);
  fuzz::set_up_engine();

  std::vector<float> grid(12, 0.0f);
  std::string pfunc, time1, time2, parm;
  int igx = 0, igy = 0, level1 = 0, level2 = 0, ivcord = 0;
  dgc_grid_("230101/0000", glevel, "PRES", expr, pfunc, grid, igx, igy, time1, time2, level1, level2, ivcord, parm,
            iret);
  FUZZ_PROMISE(known_status(iret));
  FUZZ_PROMISE(pfunc.size() <= kDgErrLen);
  FUZZ_PROMISE(_dgstck.itop >= -1 && _dgstck.itop < kDgStackSize);
  FUZZ_PROMISE(_dgtabl.ltabl >= -1 && _dgtabl.ltabl < kDgTableSize);
  FUZZ_PROMISE(iret != 0 || (igx == 4 && igy == 3));
  // Whatever overflows is missing, never an infinity or a NaN.
  if (iret == 0) FUZZ_PROMISE(std::all_of(grid.begin(), grid.end(), [](float v) { return std::isfinite(v); }));
  // Nothing unsaved outlives the call.
  for (int i = 0; i < kDgMaxGrids; ++i) FUZZ_PROMISE(_dggrid.savflg[i] == 1 || _dggrid.dgg[i].grid == nullptr);
  // The next call starts clean whatever this one left.
  dgc_grid_("230101/0000", "500", "PRES", "TMPK", pfunc, grid, igx, igy, time1, time2, level1, level2, ivcord, parm,
            iret);
  FUZZ_PROMISE(iret == 0);
  reset_dg_state();
  return 0;
}
