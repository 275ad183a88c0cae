// Start of the PostScript device.
#include <string>

#include "common/chars.h"
#include "driver/active/ps/ps.h"
#include "driver/active/ps/ps_detail.h"

namespace broma {

void pinita(int iunit, std::string_view fname, int lenf, int itype, float xsz, float ysz,
            int& ileft, int& ibot, int& iright, int& itop, int& numclr, int& iret) {
  iret = 0;
  PsState& s = psstate;
  kctype = itype;
  kunit = iunit;
  txszx = 196.0f;
  txszy = 252.0f;
  irfont = 1;
  isfont = 0;
  txsizr = 1.0f;
  txsizs = 0.0f;
  s.fontus.clear();
  s.mcolr = 1;
  ileft = ibot = 1;
  ps_detail::choose_paper(xsz, ysz, iright, itop);
  // A file still open is the caller's to close first; it is let go here.
  s.opnfil = 0;
  s.flun.reset();
  const std::string_view name = first_chars(fname, lenf);
  if (!name.empty()) {
    s.filnam = name;
    s.finished = false;
    iret = PS_NEW_FILE;
  }
  s.iawdth = 0;
  s.irwdth = 0;
  int ier = 0;
  pslwid(1, ier);
  s.nncolr = itype == 1 ? 20 : 32;
  numclr = s.nncolr;
  s.clrbank[1].ncolr = 0;
  s.clrbank[2].ncolr = 0;
}

}  // namespace broma
