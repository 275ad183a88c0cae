#include <algorithm>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "device/access/access.h"
#include "device/color/color.h"
#include "device/control/control.h"
#include "device/device.h"
#include "driver/active/xwp/hentry.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

constexpr std::array<std::array<int, kPatternLen>, kLineTypes> kDashPatterns = {{
    {-3, -3},
    {1000000},
    {2, 3},
    {4, 4},
    {6, 3, 2, 3},
    {5, 2},
    {8, 3, 2, 3, 2, 3, 2, 3},
    {8, -4},
    {6, -3, -3, -3},
    {15, -5, -5},
}};

constexpr std::size_t kRecord = 80;     // table records are read as 80 characters
constexpr std::size_t kTypeField = 8;   // fields of a "TYPE" line
constexpr std::size_t kComboField = 12; // fields of a combination line

// An open table on a numbered handle, closed when dropped.
class DrawTable {
 public:
  DrawTable(std::string_view name, bool& opened) {
    int iret = 0;
    fl_tbop_(name, "draw", lun_, iret);
    opened = iret == 0;
    if (!opened) {
      int ier = 0;
      er_wmsg_("FL", iret, name, ier);
      lun_ = 0;
    }
  }
  ~DrawTable() {
    if (lun_ > 0) {
      int ier = 0;
      fl_clos_(lun_, ier);
    }
  }
  DrawTable(const DrawTable&) = delete;
  DrawTable& operator=(const DrawTable&) = delete;

  // The next record, cut to its width; false at the end or on an error.
  bool next(std::string& line) {
    int iret = 0;
    fl_rlin_(lun_, line, iret);
    if (iret != 0) return false;
    if (line.size() > kRecord) line.resize(kRecord);
    return true;
  }

 private:
  int lun_ = 0;
};

bool is_type_line(std::string_view line) { return line.substr(0, 4) == "TYPE"; }

// Splits a record at blanks into n fields of width w; returns the count.
int split(std::string_view line, int n, std::size_t w, std::vector<std::string>& out) {
  out = fields(static_cast<std::size_t>(n), w);
  int num = 0;
  int ier = 0;
  st_clst_(line, " ", " ", n, out, num, ier);
  return std::min(num, n);
}

// An integer field by the conversion service: -9999 when it does not read.
int int_field(std::string_view f) {
  int v = 0;
  int ier = 0;
  st_numb_(f, v, ier);
  return v;
}

float real_field(std::string_view f) {
  float v = 0;
  int ier = 0;
  st_crnm_(f, v, ier);
  return v;
}

void read_row(std::string_view line, SplpatRow& row) {
  int num = 0;
  int ier = 0;
  st_ilst_(line, " ", 0, kSplpatRowLen, row, num, ier);
}

// One special line: the "TYPE" record and up to three rows after it.
void read_special_line(DrawTable& t, std::string_view type_line, int j) {
  std::vector<std::string> f;
  devchr.isptyp[j] = split(type_line, 2, kTypeField, f) >= 2 ? int_field(f[1]) : IMISSD;
  std::string line;
  for (auto* rows : {&devchr.isppat, &devchr.ispatt, &devchr.ispclr}) {
    if (!t.next(line)) return;
    read_row(line, (*rows)[j]);
  }
}

void load_special_lines() {
  devchr.isptyp.fill(0);
  for (auto* rows : {&devchr.isppat, &devchr.ispatt, &devchr.ispclr})
    for (SplpatRow& r : *rows) r.fill(0);
  bool opened = false;
  DrawTable t("splpat.tbl", opened);
  if (!opened) return;
  std::string line;
  for (int j = 0; j < kSplpatEntries && t.next(line);) {
    if (!is_type_line(line)) continue;
    read_special_line(t, line, j++);
  }
}

void set_combo_name(ComboName& n, std::string_view f) {
  n.fill(' ');
  std::copy_n(f.begin(), std::min(f.size(), n.size()), n.begin());
}

// Fields a short line does not reach stay blank and 0.
void read_combo(std::string_view line, int j) {
  std::vector<std::string> f;
  const int num = split(line, 5, kComboField, f);
  devchr.isycod[j] = num >= 1 ? int_field(f[0]) : 0;
  for (int k = 0; k < 2; ++k) {
    set_combo_name(devchr.ccsym[j][k], num >= 2 + 2 * k ? std::string_view(f[1 + 2 * k]) : "");
    devchr.rcmbsy[j][k] = num >= 3 + 2 * k ? real_field(f[2 + 2 * k]) : 0.0f;
  }
}

void load_combo_symbols() {
  devchr.isycod.fill(0);
  for (auto& pair : devchr.ccsym)
    for (ComboName& n : pair) n.fill(' ');
  for (auto& pair : devchr.rcmbsy) pair.fill(0.0f);
  bool opened = false;
  DrawTable t("combo.tbl", opened);
  if (!opened) return;
  std::string line;
  for (int j = 0; j < kComboSymbols && t.next(line); ++j) read_combo(line, j);
}

void load_stroke_fonts() {
  int iret = 0;
  ctb_hfread_(iret);
  if (iret != 0) {
    int ier = 0;
    er_wmsg_("CTB", iret, "hershey", ier);
  }
}

bool is(std::string_view name, std::string_view want) { return fequal(name, want); }

}  // namespace

void dinit() {
  devchr.lpat = kDashPatterns;
  load_special_lines();
  load_combo_symbols();
  load_stroke_fonts();
  int ier = 0;
  dscnam(-1, " ", ier);
  devchr.filflg = false;
  devchr.evtflg = false;
}

void dinita(std::string_view device, std::string_view curdev, int iunit, std::string_view filnam,
            int itype, float xsize, float ysize, int& ncurwn, int& iret) {
  // Only the application's own window keeps the tables of the start before.
  const bool current = is(curdev, "XWP") && (is(device, "XWP") || is(device, "XW") || is(device, "PS"));
  if (!current) dinit();
  hinita(device, curdev, iunit, filnam, itype, xsize, ysize, ncurwn, iret);
}

void dinitp(int& iret) {
  iret = 0;
  hinitp(iret);
}

void dendd(int ieop, int& iret) {
  if (ieop == 1) {
    int ncurwn = 0;
    int ier = 0;
    dclosp(ncurwn, ier);
  }
  hendd(ieop, iret);
}

void dqdchr(std::span<int> iarray, int& iret) {
  iret = 0;
  if (!iarray.empty()) iarray[0] = devchr.nncolr;
}

void dqdev(std::span<char> device, int& iunit, int& iatyp, int& iret) {
  iret = 0;
  fassign(device, devname_view(devchr.ddev));
  iunit = devchr.niunit;
  iatyp = devchr.ndtyp;
}

}  // namespace broma
