// Parameter lists of the conversion engine with the installed tables: a
// data set, level and station outputs, level conditions and a report, all
// from the input. Lines: vertical coordinate digit and data-set names;
// level outputs; station outputs; conditions ("|" between outputs); then
// the report's numbers.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/zavbdta.h"

using namespace broma;

namespace {

// Cuts the line at sep into at most 60 fields of len. Runs of blanks give no entries, but with
// another separator an empty piece is kept, so that later pieces hold their position: "A||B" gives
// three entries, the second empty.
std::vector<std::string> words(std::string_view line, std::size_t len, char sep = ' ') {
  std::vector<std::string> v;
  while (!line.empty() && v.size() < 60) {
    const std::size_t at = line.find(sep);
    const std::string_view w = line.substr(0, at);
    if (!w.empty() || sep != ' ') v.push_back(field(w, len));
    line.remove_prefix(at == std::string_view::npos ? line.size() : at + 1);
  }
  return v;
}

// Words that do not start with a number, or are out of a float's range, are dropped and later
// values move up: "1 x 3" gives 1 and 3.
std::vector<float> numbers(std::string_view text) {
  std::vector<float> v;
  while (!text.empty() && v.size() < 4000) {
    const std::size_t at = text.find_first_of(" \n");
    const std::string_view w = text.substr(0, at);
    float x = 0;
    if (std::from_chars(w.data(), w.data() + w.size(), x).ec == std::errc()) v.push_back(x);
    text.remove_prefix(at == std::string_view::npos ? text.size() : at + 1);
  }
  return v;
}

void install_tables() {
  static const bool done = [] {
    fuzz::install_data("tables/parms/pcconv.tbl", "tbl/parms/pcconv.tbl");
    fuzz::install_data("tables/parms/prmflg.tbl", "tbl/parms/prmflg.tbl");
    return true;
  }();
  (void)done;
}

// The installed tables are read once, as in a program's life; every input
// starts from the engine's initial state with them already read.
struct ReadTables {
  std::optional<PcFunc> rules;
  std::optional<PcParm> flags;
  // Each table goes back together with its flag, since the flag tells the engine that the table is
  // already read.
  void restore() {
    if (rules) {
      pcfunc = *rules;
      zavbdta.tablrd = true;
    }
    if (flags) {
      pcparm = *flags;
      zavbdta.pptabl = true;
    }
  }
  // Only the first copy of each table is kept, and only once its flag says it was read.
  void keep() {
    if (!rules && zavbdta.tablrd) rules = pcfunc;
    if (!flags && zavbdta.pptabl) flags = pcparm;
  }
};

// Defines level outputs, then station outputs, then both as one list. cond needs an entry for each
// level output used, which the caller sees to by resizing it.
void define_outputs(const std::vector<std::string>& lev, const std::vector<std::string>& stn,
                    const std::vector<std::string>& cond) {
  bool chr[kPcMaxParm] = {}, cmp[kPcMaxParm] = {}, levflg[kPcMaxParm] = {};
  int ncomp = -5, iret = 99;
  if (!lev.empty()) {
    const int n = static_cast<int>(std::min<std::size_t>(lev.size(), kPcMaxParm));
    pc_dflv_(n, lev, chr, cmp, ncomp, iret);
    // The computable count is checked only when the call succeeded.
    FUZZ_PROMISE(iret != 0 || (ncomp >= 0 && ncomp <= n));
    if (iret == 0 && !cond.empty()) pc_slcd_(n, cond, iret);
  }
  if (!stn.empty()) {
    const int n = static_cast<int>(std::min<std::size_t>(stn.size(), kPcMaxParm));
    pc_dfst_(n, stn, chr, cmp, ncomp, iret);
    FUZZ_PROMISE(iret != 0 || (ncomp >= 0 && ncomp <= n));
    // Level outputs come first, so a joined list above kPcMaxParm loses station outputs.
    std::vector<std::string> both = lev;
    both.insert(both.end(), stn.begin(), stn.end());
    const int m = static_cast<int>(std::min<std::size_t>(both.size(), kPcMaxParm));
    pc_dfls_(m, both, chr, cmp, levflg, ncomp, iret);
    FUZZ_PROMISE(iret != 0 || (ncomp >= 0 && ncomp <= m));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string_view head = in.line();
  // The codes of the digits 0 to 5 leave their own value modulo 6 ('1' is 49, giving 1); any other
  // character also lands in 0 to 5.
  const int ivert = head.empty() ? 1 : (static_cast<unsigned char>(head.front()) % 6);
  const std::vector<std::string> parms = words(head.empty() ? head : head.substr(1), 4);
  const std::vector<std::string> lev = words(in.line(), 4), stn = words(in.line(), 4);
  const std::vector<std::string> cond = words(in.line(), 24, '|');
  const std::vector<float> report = numbers(in.rest());
  install_tables();
  static ReadTables tables;
  reset_pc_state();
  // This has to follow the reset, which would otherwise undo the restored tables.
  tables.restore();
  reset_er_state();
  reset_fl_state();

  int iret = 99;
  pc_init_(ivert, static_cast<int>(parms.size()), parms, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, PC_BAD_NPARM, PC_BAD_COORD_PARM}));
  if (iret == 0) {
    std::vector<std::string> c = cond;
    // Missing conditions become blank and surplus ones are dropped.
    c.resize(std::min<std::size_t>(lev.size(), kPcMaxParm), std::string(24, ' '));
    define_outputs(lev, stn, c);
    // Only whole levels count: 23 numbers for 5 parameters make 4 levels. No parameters means no
    // levels, which also avoids dividing by zero.
    const int nlev = parms.empty() ? 0 : static_cast<int>(report.size() / parms.size());
    pc_sstn_("OUN", 72357, 35.18f, -97.44f, 345, 0, 1200, nlev, iret);
    if (iret == 0) {
      std::vector<float> out(kPcMaxParm);
      std::vector<std::string> text(kPcMaxParm, std::string(12, ' '));
      // Goes one level beyond both ends of the report: 3 levels are asked for as 0 to 4, and long
      // reports stop at 21.
      for (int l = 0; l <= std::min(nlev, 20) + 1; ++l) pc_cmlv_(l, report, out, text, iret);
      for (float v : {850.0f, 300.0f, 0.0f}) pc_cmvs_(v, 1, report, out, text, iret);
      pc_cmvs_(1500, 3, report, out, text, iret);
      pc_cmst_(report, out, text, iret);
      for (const std::string& t : text) FUZZ_PROMISE(t.size() == 12);
    }
  }
  FUZZ_PROMISE(fuzz::handles_free());
  // Also reached when a set-up call fails, so tables read before the failure are kept.
  tables.keep();
  return 0;
}
