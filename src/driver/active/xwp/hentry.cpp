#include "driver/active/xwp/hentry.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/chars.h"
#include "common/field.h"
#include "common/strformat.h"
#include "device/device.h"
#include "driver/active/ps/ps.h"
#include "driver/active/xw/xw.h"
#include "zavlib/st/st.h"

namespace broma {

void (*hcall_hook)(const HCall&) = nullptr;
void (*hclear_script)(int&) = nullptr;
void (*hgtpnt_script)(int, std::span<int>, std::span<int>, int&) = nullptr;

using hentry_detail::Args;
using hentry_detail::record;

float hentry_detail::hash_scale(float bscalh) {
  return bscalh > 0.0f && bscalh <= 1000.0f ? bscalh : 3.0f;
}

std::string HCall::str() const {
  std::string s = entry;
  for (double v : args) s += strformat(" %g", v);
  if (!text.empty()) s += " [" + text + "]";
  return s;
}

namespace {


bool device_is(std::string_view name) { return fequal(devname_view(devchr.ddev), name); }
bool on_x() { return device_is("XW") || device_is("XWP"); }
bool on_ps() { return device_is("PS"); }

DevName devname(std::string_view s) {
  DevName n;
  fassign(std::span<char>(n), s);
  return n;
}

int significant(std::string_view s) {
  int n = 0;
  int ier = 0;
  st_lstr_(s, n, ier);
  return n;
}

std::string_view sig(std::string_view s) { return s.substr(0, static_cast<std::size_t>(significant(s))); }

void fix_hash_scale() { devchr.bscalh = hentry_detail::hash_scale(devchr.bscalh); }

// The symbol and line scales of a driver; the wind, label and icing
// scales follow from them.
struct Scales {
  float aspect, bscalc, bscala, bscalb, bscalm, bscald, bscalh, crvscl;
  int lpscal;
  float bscalp_t, bscals, bscalf;
};

constexpr Scales kXwScales{1.0f, 1.3f, 4.0f, 30.0f, 1.5f, 1.4f, 12.0f, 25.0f, 4, 2.0f, 30.0f, 18.25f};
constexpr Scales kPsScales{1.0f, 28.0f, 56.0f, 700.0f, 22.0f, 6.0f, 168.0f, 600.0f, 50, 40.0f, 700.0f, 416.5f};

void set_scales(const Scales& s) {
  DevChr& d = devchr;
  d.aspect = s.aspect;
  d.bscalc = s.bscalc;
  d.bscala = s.bscala;
  d.bscalb = s.bscalb;
  d.bscalm = s.bscalm;
  d.bscald = s.bscald;
  d.bscalh = s.bscalh;
  d.crvscl = s.crvscl;
  d.lpscal = s.lpscal;
  d.bscalp = d.bscalt = s.bscalp_t;
  d.bscals = s.bscals;
  d.bscalf = s.bscalf;
  d.bscalw = 1.3f * d.bscalc;
  d.bscall = 13.5f * d.bscalc;
  d.bscali = d.bscals / 4.0f;
}

// Sizes of a PostScript page into the characteristics.
void ps_extent() {
  devchr.isxoff = devchr.isyoff = 0;
  devchr.iswdth = std::abs(devchr.iright - devchr.ileft);
  devchr.ishght = std::abs(devchr.itop - devchr.ibot);
}

void start_x(std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn, int& iret) {
  int ier = 0;
  hinit_xw(ier);
  fix_hash_scale();
  const std::string_view cur = devname_view(devchr.curdev);
  int fw = 0, fh = 0, ww = 0, wh = 0;
  xinita(cur, significant(cur), devchr.niunit, filnam, significant(filnam), itype, xsize, ysize, fw,
         fh, ww, wh, ncurwn, iret);
  if (iret != 0 && iret != XW_NEW_WINDOW) return;
  const bool came_from_xwp = fequal(cur, "XWP");
  if (device_is("XWP") && !came_from_xwp)
    xinitclr();
  else
    xupdclr();
  devchr.iright = fw;
  devchr.ibot = fh;
  devchr.iswdth = ww;
  devchr.ishght = wh;
  devchr.isxoff = devchr.isyoff = 0;
  if (!came_from_xwp) hclear(ier);
}

void start_ps(std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn, int& iret) {
  int ier = 0;
  hinit_ps(ier);
  fix_hash_scale();
  pinita(devchr.niunit, filnam, significant(filnam), itype, xsize, ysize, devchr.ileft, devchr.ibot,
         devchr.iright, devchr.itop, devchr.nncolr, iret);
  ncurwn = -1;
  if (devchr.nncolr == 1) {
    devchr.colcmp = false;
  } else {
    devchr.colcmp = true;
    pupdclr(itype);
  }
  dvwndw.ispanx = devchr.iright - devchr.ileft >= 0 ? 1 : -1;
  dvwndw.ispany = devchr.itop - devchr.ibot >= 0 ? 1 : -1;
  ps_extent();
}

bool selected(int iret) { return iret == 0 || iret == XW_OTHER_WINDOW || iret == XW_NEW_WINDOW; }

}  // namespace

void hinita(std::string_view device, std::string_view cdev, int iunit, std::string_view filnam,
            int itype, float xsize, float ysize, int& ncurwn, int& iret) {
  if (hcall_hook)
    record("hinita", Args() << iunit << itype << xsize << ysize,
           std::string(device) + "|" + std::string(cdev) + "|" + std::string(filnam));
  iret = 0;
  devchr.ddev = devname(device);
  devchr.curdev = devname(cdev);
  devchr.niunit = iunit;
  if (on_x())
    start_x(filnam, itype, xsize, ysize, ncurwn, iret);
  else if (on_ps())
    start_ps(filnam, itype, xsize, ysize, ncurwn, iret);
}

void hinit_xw(int& iret) {
  if (hcall_hook) record("hinit_xw", Args());
  iret = 0;
  DevChr& d = devchr;
  d.nncolr = 32;
  d.nnfrm = 1;
  d.ndtyp = 2;
  d.nlthw = 0;
  d.ntxhw = 1;
  d.nwdhw = 1;
  d.nmkhw = 0;
  d.ileft = 0;
  d.ibot = 849;
  d.iright = 879;
  d.itop = 0;
  d.isxoff = d.isyoff = 0;
  d.iswdth = d.iright - d.ileft;
  d.ishght = d.ibot - d.itop;
  set_scales(kXwScales);
  d.colcmp = true;
  d.filflg = true;
  d.evtflg = true;
  d.ncirhw = 1;
  dvwndw.ispanx = d.iright >= d.ileft ? 1 : -1;
  dvwndw.ispany = d.itop >= d.ibot ? 1 : -1;
}

void hinit_ps(int& iret) {
  if (hcall_hook) record("hinit_ps", Args());
  iret = 0;
  DevChr& d = devchr;
  d.nnfrm = 1;
  d.ndtyp = 2;
  d.nlthw = 1;
  d.ntxhw = 1;
  d.nwdhw = 1;
  d.nmkhw = 0;
  set_scales(kPsScales);
  d.filflg = true;
  d.evtflg = false;
  d.ncirhw = 1;
}

void hcirc(float xcen, float ycen, float xrad, float yrad, int& iret) {
  if (hcall_hook) record("hcirc", Args() << xcen << ycen << xrad << yrad);
  iret = 0;
  if (on_x())
    xcirc(xcen, ycen, xrad, yrad, iret);
  else if (on_ps())
    pcirc(xcen, ycen, xrad, yrad, iret);
}

void hclear(int& iret) {
  if (hcall_hook) record("hclear", Args());
  iret = 0;
  if (on_x()) {
    int fw = 0, fh = 0, ww = 0, wh = 0;
    xclear(fw, fh, ww, wh, iret);
    devchr.iright = fw - 1;
    devchr.ibot = fh - 1;
    devchr.iswdth = ww;
    devchr.ishght = wh;
  } else if (on_ps()) {
    pclear(iret);
  } else if (hclear_script) {
    hclear_script(iret);
  }
}

void hclosp(int& ncurwn, int& iret) {
  if (hcall_hook) record("hclosp", Args());
  iret = 0;
  if (!on_x()) {
    if (on_ps()) pclosp(iret);
    ncurwn = -1;
    return;
  }
  int w = 0, h = 0;
  xclosp(w, h, ncurwn, iret);
  if (iret != 0) return;
  devchr.iright = w;
  devchr.ibot = h;
}

void hendd(int ieop, int& iret) {
  if (hcall_hook) record("hendd", Args() << ieop);
  iret = 0;
  // The X driver ends whatever the device; it does nothing without a display.
  if (ieop == 1) xendd(iret);
  pendd(ieop, iret);
}

void heplot(int& iret) {
  if (hcall_hook) record("heplot", Args());
  iret = 0;
  if (on_x()) xxflsh(0, iret);
}

void hfill(int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
  if (hcall_hook) record("hfill", Args() << np << ix << iy);
  iret = 0;
  if (on_x())
    xfill(np, ix, iy, iret);
  else if (on_ps())
    pfill(np, ix, iy, iret);
}

void hgtpnt(int ityp, std::span<int> ix, std::span<int> iy, int& iret) {
  if (hcall_hook) record("hgtpnt", Args() << ityp);
  iret = 0;
  if (on_x())
    xgtpnt(ityp, ix, iy, iret);
  else if (!on_ps() && hgtpnt_script)
    hgtpnt_script(ityp, ix, iy, iret);
}

void hline(int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
  if (hcall_hook) record("hline", Args() << np << ix << iy);
  iret = 0;
  if (on_x())
    xline(np, ix, iy, iret);
  else if (on_ps())
    pline(np, ix, iy, iret);
}

void hqcomp(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
            std::span<char> xname, int& iret) {
  if (hcall_hook) record("hqcomp", Args() << icolr);
  iret = 0;
  std::string cn, xn;
  int clen = 0, xlen = 0;
  if (on_x())
    xqcomp(icolr, cn, ired, igreen, iblue, xn, clen, xlen, iret);
  else if (on_ps())
    pqcomp(icolr, cn, ired, igreen, iblue, xn, clen, xlen, iret);
  // Blank from the character after each used length.
  fassign(color, first_chars(cn, clen));
  fassign(xname, first_chars(xn, xlen));
}

void hsatim(std::string_view fil, int ixout0, int iyout0, int ixout1, int iyout1, int ixspc0,
            int iyspc0, int ixspc1, int iyspc1, int& iret) {
  if (hcall_hook)
    record("hsatim", Args() << ixout0 << iyout0 << ixout1 << iyout1 << ixspc0 << iyspc0 << ixspc1 << iyspc1,
           fil);
  iret = 0;
  // The whole name: a cut one would let two files share the cache key.
  std::string name(fil.size() + 1, '\0');
  int lens = 0;
  int ier = 0;
  st_null_(fil, name, lens, ier);
  name.resize(static_cast<std::size_t>(std::max(lens, 0)));
  if (on_x())
    xsatim(name, ixout0, iyout0, ixout1, iyout1, iret);
  else if (on_ps())
    psatim(name, ixout0, iyout0, ixout1, iyout1, iret);
}

void hscint(int& iret) {
  if (hcall_hook) record("hscint", Args());
  iret = 0;
  if (on_x())
    xscint(iret);
  else if (on_ps())
    pscint(iret);
}

void hscnam(int icolr, std::string_view color, int& iret) {
  if (hcall_hook) record("hscnam", Args() << icolr, color);
  iret = 0;
  const int len = significant(color);
  if (on_x())
    xscnam(0, icolr, color, len, iret);
  else if (on_ps())
    pscnam(icolr, color, len, iret);
}

void hscolr(int icolr, int& iret) {
  if (hcall_hook) record("hscolr", Args() << icolr);
  iret = 0;
  if (on_x())
    xscolr(0, icolr, iret);
  else if (on_ps())
    pscolr(0, icolr, iret);
}

void hscrgb(int icolr, int irrr, int iggg, int ibbb, int& iret) {
  if (hcall_hook) record("hscrgb", Args() << icolr << irrr << iggg << ibbb);
  iret = 0;
  if (on_x())
    xscrgb(0, icolr, irrr, iggg, ibbb, iret);
  else if (on_ps())
    pscrgb(0, icolr, irrr, iggg, ibbb, iret);
}

void hsdatt(int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn,
            int& iret) {
  if (hcall_hook) record("hsdatt", Args() << iunit << itype << xsize << ysize, filnam);
  iret = 0;
  if (on_x()) {
    int fw = 0, fh = 0, ww = 0, wh = 0, xo = 0, yo = 0;
    xsdatt(iunit, filnam, significant(filnam), itype, xsize, ysize, fw, fh, ww, wh, xo, yo, ncurwn,
           iret);
    int ier = 0;
    xxflsh(1, ier);
    if (!selected(iret)) return;
    devchr.iright = fw;
    devchr.ibot = fh;
    devchr.iswdth = ww;
    devchr.ishght = wh;
    devchr.isxoff = xo;
    devchr.isyoff = yo;
  } else if (on_ps()) {
    psdatt(iunit, filnam, significant(filnam), itype, xsize, ysize, devchr.ileft, devchr.ibot,
           devchr.iright, devchr.itop, devchr.nncolr, iret);
    ncurwn = -1;
    ps_extent();
    devchr.colcmp = devchr.nncolr != 1;
  }
}

void hsfill(float szfil, int iftyp, int& iret) {
  if (hcall_hook) record("hsfill", Args() << szfil << iftyp);
  iret = 0;
  if (on_x())
    xsfill(szfil, iftyp, iret);
  else if (on_ps())
    psfill(szfil, iftyp, iret);
}

void hslwid(int ilwid, int& iret) {
  if (hcall_hook) record("hslwid", Args() << ilwid);
  iret = 0;
  if (on_x())
    xslwid(ilwid, iret);
  else if (on_ps())
    pslwid(ilwid, iret);
}

void hslwin(std::string_view wname, int& ncurwn, int& iret) {
  if (hcall_hook) record("hslwin", Args(), wname);
  iret = 0;
  if (!on_x()) return;
  std::string name(sig(wname));
  int fw = 0, fh = 0, ww = 0, wh = 0, xo = 0, yo = 0;
  xslwin(name, static_cast<int>(name.size()), fw, fh, ww, wh, xo, yo, ncurwn, iret);
  int ier = 0;
  xxflsh(1, ier);
  if (!selected(iret)) return;
  devchr.iright = fw - 1;
  devchr.ibot = fh - 1;
  devchr.iswdth = ww;
  devchr.ishght = wh;
  devchr.isxoff = xo;
  devchr.isyoff = yo;
}

void hstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust,
            float& txtsiz, int& iret) {
  if (hcall_hook)
    record("hstext", Args() << itxfn << itxhw << sztext << itxwid << ibrdr << irrotn << ijust);
  iret = 0;
  if (on_x())
    xstext(itxfn, sztext, ijust, txtsiz, iret);
  else if (on_ps())
    pstext(itxfn, sztext, ijust, txtsiz, iret);
}

void htext(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat,
           int& iret) {
  if (hcall_hook) record("htext", Args() << xr << yr << lens << ixoff << iyoff << rotat, cchar);
  iret = 0;
  const DvWndw& w = dvwndw;
  if (on_x())
    xtext(xr, yr, cchar, lens, ixoff, iyoff, rotat, w.ispanx, w.ispany, w.icleft, w.icrght, w.icbot,
          w.ictop, iret);
  else if (on_ps())
    ptext(xr, yr, cchar, lens, ixoff, iyoff, rotat, w.ispanx, w.ispany, w.icleft, w.icrght, w.icbot,
          w.ictop, iret);
}

void htextc(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff,
            float rotat, int& iret) {
  if (hcall_hook) record("htextc", Args() << xr << yr << lens << ixoff << iyoff << rotat, cchar);
  iret = 0;
  const DvWndw& w = dvwndw;
  if (on_x())
    xtextc(xr, yr, cchar, lens, ixoff, iyoff, rotat, w.ispanx, w.ispany, w.icleft, w.icrght,
           w.icbot, w.ictop, iret);
  else if (on_ps())
    ptextc(xr, yr, cchar, lens, ixoff, iyoff, rotat, w.ispanx, w.ispany, w.icleft, w.icrght,
           w.icbot, w.ictop, iret);
}

void reset_xwp_state() {
  hcall_hook = nullptr;
  hclear_script = nullptr;
  hgtpnt_script = nullptr;
}

}  // namespace broma
