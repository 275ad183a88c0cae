// The short user texts that set a program's parameters: a colour list, a
// grid skip, the merge option, a parameter list with conditions and text
// attributes. The first byte picks the parser, the next one a count and an
// output size; the rest is the text. No device is set, so the colour
// definitions reach no driver.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/user_input.h"

using namespace broma;

namespace {

// A slot still holding this value was not written by the parser. It is negative so that it cannot
// pass for a colour, which must be 0 or more.
constexpr int kSentinel = -77;

// The vector is two slots longer than the span handed to the parser, so a write past the end of
// the span lands in a slot that the loop checks.
void colour_list(std::string_view text, int nexp, std::size_t room) {
  std::vector<int> icolor(room + 2, kSentinel);
  int iret = 99;
  in_colr(text, nexp, std::span<int>(icolor).first(room), iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {IN_OK, IN_BLANK_LIST, IN_BAD_COUNT}));
  // nexp may be -1, so it is raised to 0 before the cast; cast directly it would become a huge
  // count and the minimum would be room.
  const std::size_t filled = std::min(room, static_cast<std::size_t>(std::max(nexp, 0)));
  for (std::size_t i = 0; i < icolor.size(); ++i) {
    // With nexp 3 and room 5, filled is 3 and slots 3 to 6 must still hold the sentinel. A blank
    // list may set slot 0 even when no slot was asked for.
    if (i >= filled) FUZZ_PROMISE(icolor[i] == kSentinel || (i == 0 && iret == IN_BLANK_LIST));
    else if (iret == IN_OK && icolor[i] != kSentinel) FUZZ_PROMISE(icolor[i] >= 0);
  }
}

void grid_skip(std::string_view text) {
  int ix1 = 0, ix2 = 0, nsx = -1, iy1 = 0, iy2 = 0, nsy = -1, iret = 99;
  bool autos = false;
  in_gskp(text, ix1, ix2, nsx, iy1, iy2, nsy, autos, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {IN_OK, IN_BAD_SKIP}));
  if (iret != IN_OK) return;
  FUZZ_PROMISE(nsx >= 0 && nsy >= 0);
  for (int b : {ix1, ix2, iy1, iy2}) FUZZ_PROMISE(b == IMISSD || b >= 1);
  // The ends are compared only when both were given, since IMISSD marks an open end. They may not
  // be equal.
  if (ix2 != IMISSD && ix1 != IMISSD) FUZZ_PROMISE(ix1 < ix2);
  if (autos) FUZZ_PROMISE(nsx == 0 && nsy == 0);
}

void merge_option(std::string_view text) {
  bool mrgflg = false;
  int ipttyp = -1, iret = 99;
  in_mrgd(text, mrgflg, ipttyp, iret);
  FUZZ_PROMISE(iret == IN_OK);
  // The two outputs depend on each other: type 0 goes with the flag set, types 1 to 3 with it
  // clear.
  FUZZ_PROMISE(mrgflg ? ipttyp == 0 : ipttyp >= 1 && ipttyp <= 3);
}

void parameter_list(std::string_view text, int nexp, std::size_t room) {
  std::vector<std::string> prmlst = fields(room, 4), prmcnd = fields(room, 12);
  int nparm = -1, iret = 99;
  in_prmc(nexp, text, prmlst, prmcnd, nparm, iret);
  FUZZ_PROMISE(iret == IN_OK);
  // Two limits hold at once: the count asked for, with -1 counting as 0, and the number of fields
  // in the vectors.
  FUZZ_PROMISE(nparm >= 0 && nparm <= std::max(nexp, 0) && static_cast<std::size_t>(nparm) <= room);
  for (std::size_t i = 0; i < room; ++i) FUZZ_PROMISE(prmlst[i].size() == 4 && prmcnd[i].size() == 12);
  for (int i = 0; i < nparm; ++i)
    FUZZ_PROMISE(std::none_of(prmlst[static_cast<std::size_t>(i)].begin(),
                              prmlst[static_cast<std::size_t>(i)].end(),
                              [](char c) { return c >= 'a' && c <= 'z'; }));
}

void text_attributes(std::string_view text) {
  // Apart from ifont, which is not checked, each output starts at a value that the checks below
  // reject, so one left unset by in_txtn is caught.
  int ifont = 0, ihwsw = -1, itxwid = -1, ibrdr = -1, irrotn = -1, ijust = -1, iret = 99;
  float siztxt = 0;
  in_txtn(text, ifont, ihwsw, siztxt, itxwid, ibrdr, irrotn, ijust, iret);
  FUZZ_PROMISE(iret == IN_OK);
  FUZZ_PROMISE(ihwsw >= 0 && ihwsw <= 2 && itxwid >= 0 && ibrdr >= 0);
  FUZZ_PROMISE(irrotn >= 0 && irrotn <= 2 && ijust >= 0 && ijust <= 3);
  // Either exactly -1, a positive size or an infinity; zero, NaN and other negative sizes fail.
  FUZZ_PROMISE(siztxt == -1.0f || (std::isfinite(siztxt) && siztxt > 0) || std::isinf(siztxt));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the table is installed once per process and not for each input.
  static const bool sizes = fuzz::install_data("tables/config/fontsz.tbl", "tbl/config/fontsz.tbl");
  (void)sizes;
  fuzz::Input in(data, size);
  const int parser = in.byte() % 5;
  // Both numbers are drawn whichever parser was picked, and before rest() takes what is left as
  // the text.
  const int nexp = in.number(-1, 60);
  const auto room = static_cast<std::size_t>(in.number(0, 60));
  const std::string text(in.rest());
  reset_device_state();
  reset_plot_state();
  reset_er_state();
  reset_fl_state();
  switch (parser) {
    case 0: colour_list(text, nexp, room); break;
    case 1: grid_skip(text); break;
    case 2: merge_option(text); break;
    case 3: parameter_list(text, nexp, room); break;
    default: text_attributes(text); break;
  }
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
