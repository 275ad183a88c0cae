// Layer calls through the pre-pass on the small fixture engine: the first
// byte picks the vertical coordinate, the second whether the rest is a
// whole expression or a layer call's inner expressions and level text
// split at the first NUL.
#include <cstdint>
#include <string>

#include "diaglib/dg/dg_named.h"
#include "diaglib/dl/dl.h"
#include "support/diag_engine.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  static const char* const kVcords[] = {"PRES", "HGHT", "THTA", "NONE"};
  static const char* const kFns[] = {"SWTM", "MXMN", "FVONISFC", "ABC"};
  const char* gvcord = kVcords[in.number(0, 3)];
  const int mode = in.number(0, 4);
  std::string rest(in.rest());
  std::string text = rest;
  if (mode < 4) {
    const auto nul = rest.find('\0');
    std::string exprs = rest.substr(0, nul);
    std::string levels = nul == std::string::npos ? "" : rest.substr(nul + 1);
    text = "ADD(LYR_" + std::string(kFns[mode]) + "(" + exprs + "|" + levels + "),PRES)";
  }
  reset_er_state();
  int iret = 0;
  er_stat_(0, -1, false, iret);
  fuzz::set_up_engine();
  dg_stlv("230101/0000", "500", gvcord, "", "PRES", iret);
  int lev1 = 0, lev2 = 0, ier = 0;
  dg_iget("LDLEVL1", 1, lev1, ier);
  dg_iget("LDLEVL2", 1, lev2, ier);
  dg_ssub(ier);
  const int before = _lyrdiag.lyrnid;
  dl_driv(text, iret);
  FUZZ_PROMISE(iret <= 0);
  FUZZ_PROMISE(iret != 0 || text.find("LYR_") == std::string::npos);
  FUZZ_PROMISE(_lyrdiag.lyrnid >= before);
  int now1 = 0, now2 = 0;
  dg_iget("LDLEVL1", 1, now1, ier);
  dg_iget("LDLEVL2", 1, now2, ier);
  FUZZ_PROMISE(now1 == lev1 && now2 == lev2);
  dg_esub(0, 0, 0, 0, ier);
  reset_dg_state();
  return 0;
}
