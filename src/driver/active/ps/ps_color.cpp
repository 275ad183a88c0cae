// Colours of the PostScript device: the current colour in the file, colours
// by components and by name, the device tables and the print conversion.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "common/chars.h"
#include "driver/active/gn/colors.h"
#include "driver/active/ps/ps.h"
#include "driver/active/ps/ps_detail.h"

namespace broma {

using namespace ps_detail;

namespace {

constexpr int kBankEntries = 256;

bool bank_entry(int bank, int n) { return bank >= 1 && bank <= 3 && n >= 0 && n < kBankEntries; }

void write_colour(int r, int g, int b) {
  put(cfmt(" %5.3f %5.3f %5.3f RGB \n", r / 255.0, g / 255.0, b / 255.0));
  psstate.resetc = 0;
}

bool read_int(std::string_view f, int& v) {
  const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
  return r.ec == std::errc() && r.ptr == f.data() + f.size();
}

// One conversion line: number, name, abbreviation, red, green, blue.
void convert_line(std::string_view line) {
  const std::vector<std::string_view> f = words(line);
  int n = 0, r = 0, g = 0, b = 0;
  if (f.size() < 6 || !read_int(f[0], n) || !read_int(f[3], r) || !read_int(f[4], g) ||
      !read_int(f[5], b))
    return;
  int ier = 0;
  cscrgb(n, r, g, b, ier);
}

// The colour map, when no device loaded it before: without it no colour
// name of a device table is found.
void have_map() {
  int ier = 0;
  if (zavCmap.count == 0) cctabl(nullptr, ier);
}

}  // namespace

void pscolr(int icbnk, int icolr, int& iret) {
  iret = 0;
  WriteCheck check(iret);
  PsState& s = psstate;
  if (!file_open(iret)) return;
  if (icbnk != 0) {
    if (!bank_entry(icbnk, icolr)) return;
    const PsColourBank& bk = s.clrbank[static_cast<std::size_t>(icbnk)];
    const std::size_t e = static_cast<std::size_t>(icolr);
    write_colour(bk.krgun[e], bk.kggun[e], bk.kbgun[e]);
    return;
  }
  int n = icolr == 101 ? 0 : icolr;
  if (icolr != 101 && (n < 1 || n > s.nncolr)) n = s.nncolr;
  int r = 0, g = 0, b = 0, ier = 0;
  cqcomp(n, nullptr, r, g, b, nullptr, ier);
  if (ier != 0) return;
  write_colour(r, g, b);
  s.mcolr = n;
}

void pscrgb(int type, int icolr, int ired, int igreen, int iblue, int& iret) {
  iret = 0;
  PsState& s = psstate;
  if (type != 0) {
    if (!bank_entry(type, icolr)) return;
    PsColourBank& bk = s.clrbank[static_cast<std::size_t>(type)];
    const std::size_t e = static_cast<std::size_t>(icolr);
    bk.krgun[e] = ired;
    bk.kggun[e] = igreen;
    bk.kbgun[e] = iblue;
    return;
  }
  if (icolr == 101) return;
  if (icolr == s.mcolr) s.resetc = 1;
  cscrgb(icolr, ired, igreen, iblue, iret);
}

void pscnam(int cindex, std::string_view cname, int len, int& iret) {
  iret = 0;
  PsState& s = psstate;
  const int n = cindex == 101 ? 0 : cindex;
  if (cindex != 101 && (n < 1 || n > s.nncolr)) {
    iret = PS_BAD_COLOR;
    return;
  }
  const std::string name(first_chars(cname, len));
  ZavColor& c = zavColrs[static_cast<std::size_t>(n)];
  const ZavColor saved = c;
  int st = 0;
  cscnam(n, name, st);
  if (st != 0) {
    c = saved;
    iret = PS_UNKNOWN_NAME;
    return;
  }
  // The file shows the new definition from the next drawing on.
  if (n == s.mcolr) s.resetc = 1;
}

void pscint(int& iret) {
  iret = 0;
  have_map();
  const std::string& t = psstate.tblnam;
  csctbl(t.empty() ? nullptr : t.c_str(), iret);
}

void pqcomp(int index, std::string& clrnam, int& red, int& green, int& blue, std::string& xname,
            int& clen, int& xlen, int& iret) {
  cqcomp_lengths(index, clrnam, red, green, blue, xname, clen, xlen, iret);
}

void pupdclr(int itype) {
  if (itype == 1) {
    psstate.tblnam = "coltbl.psg";
    int ier = 0;
    pscint(ier);
  } else {
    pcvtclr();
  }
}

void pcvtclr() {
  have_map();
  int ier = 0;
  // Nothing loaded yet (no display before): the display colours are the
  // ones to turn for paper.
  if (nzavC == 0) csctbl(nullptr, ier);
  CflFile fp = cfl_tbop("cvtclr.psc", "colors", ier);
  if (!fp) return;
  std::string line;
  for (;;) {
    cfl_trln(fp.get(), 256, line, ier);
    if (ier == CFL_EOF || ier < 0) break;
    if (ier == 0) convert_line(line);
  }
}

}  // namespace broma
