// The stroke-font tables "hfontNN.tbl": the input replaces one of the six
// (chosen by its first byte), the others are the installed ones; then a
// font is copied out into arrays of a size from the input.
#include <cstdint>
#include <string>
#include <vector>

#include "support/fuzz_support.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

using namespace broma;

namespace {

const char* const kTables[] = {"hfont03.tbl", "hfont23.tbl", "hfont04.tbl",
                               "hfont14.tbl", "hfont24.tbl", "hfont34.tbl"};
// The numbers in the names of kTables, in the same order. The font asked for is drawn apart from
// the table replaced, so the two may differ.
const int kCodes[] = {3, 23, 4, 14, 24, 34};

void install_fonts() {
  static const bool done = [] {
    for (const char* t : kTables) fuzz::install_data(std::string("tables/hershey/") + t, std::string("tbl/hershey/") + t);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int which = in.number(0, 5);
  const int fn = kCodes[in.number(0, 5)];
  const int mxpt = in.number(-2, 300);
  const int nchar = in.number(0, 120);
  // Has to come before write_file below: on the first call it would otherwise copy the installed
  // table over the input's.
  install_fonts();
  reset_ctb_state();
  reset_er_state();
  reset_fl_state();
  const std::string rel = std::string("tbl/hershey/") + kTables[which];
  fuzz::write_file(rel, in.rest());

  int iret = 99;
  ctb_hfread_(iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, CTB_NOT_FOUND, CTB_FONT_NO_MEMORY}));
  // These checks hold for every status, a failed read included: counts and vectors must agree even
  // then.
  FUZZ_PROMISE(_nhfont == static_cast<int>(_hfontTbl.size()));
  FUZZ_PROMISE(_nhfont <= kHfMaxFonts);
  for (const hffont_t& f : _hfontTbl) {
    FUZZ_PROMISE(f.numchr == static_cast<int>(f.character.size()));
    // A character with npts below 1 passes without a look at its point list.
    for (const hfchar_t& c : f.character) FUZZ_PROMISE(c.npts < 1 || c.npts == static_cast<int>(c.point.size()));
  }

  // Room for mxpt points in each of nchar characters, at most 120 * 300 = 36000. A negative mxpt
  // counts as 0, because the cast to size_t would turn it into a huge number.
  const std::size_t pts = static_cast<std::size_t>(nchar) * static_cast<std::size_t>(mxpt < 0 ? 0 : mxpt);
  std::vector<int> ascv(static_cast<std::size_t>(nchar)), ixmin(ascv.size()), ixmax(ascv.size()), npnts(ascv.size());
  std::vector<int> ixc(pts), iyc(pts);
  int numchr = -5;
  ctb_hfgetfont_(fn, mxpt, numchr, ascv, ixmin, ixmax, npnts, ixc, iyc, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, CTB_FONT_NOT_LOADED, CTB_HF_TOO_SMALL}));
  if (iret == 0) {
    FUZZ_PROMISE(numchr >= 0 && numchr <= nchar);
    // The promise just above keeps i inside npnts, which has nchar elements.
    for (int i = 0; i < numchr; ++i) FUZZ_PROMISE(npnts[static_cast<std::size_t>(i)] <= mxpt);
  } else {
    FUZZ_PROMISE(numchr == -5);  // untouched
  }
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
