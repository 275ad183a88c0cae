/*
 * Routes device calls to the X or PostScript driver by the device name held in devchr. An entry
 * sets iret to 0, asks entry_driver() for the first table row that answers the name, and calls the
 * matching slot, so a null slot means status 0 and no action. Small adapters in the driver tables
 * drop or add arguments and copy window or page sizes back into devchr. hinita stores the name
 * that the lookup reads, so it comes before the drawing calls. Drivers added in front of the
 * built-in rows can hand their calls on through driver_behind().
 */
#include "driver/active/xwp/hentry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "common/strformat.h"
#include "device/device.h"
#include "driver/active/ps/ps.h"
#include "driver/active/xw/xw.h"
#include "zavlib/st/st.h"

namespace broma {

void (*hclear_script)(int&) = nullptr;
void (*hgtpnt_script)(int, std::span<int>, std::span<int>, int&) = nullptr;

// Both ends are tested so that 1000 is kept while 0, a negative value, 1000.5 or a NaN gives 3.
// The scales set below, 12 for X and 168 for PostScript, pass unchanged.
float hentry_detail::hash_scale(float bscalh) {
  return bscalh > 0.0f && bscalh <= 1000.0f ? bscalh : 3.0f;
}

std::string HCall::str() const {
  std::string s = entry;
  // %g keeps six significant digits, so 1234567 prints as 1.23457e+06; compare args itself where
  // exact values matter.
  for (double v : args) s += strformat(" %g", v);
  if (!text.empty()) s += " [" + text + "]";
  return s;
}

namespace {


bool device_is(std::string_view name) { return fequal(devname_view(devchr.ddev), name); }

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

// Belongs after the driver's init, which writes bscalh through set_scales and would undo an
// earlier correction.
void fix_hash_scale() { devchr.bscalh = hentry_detail::hash_scale(devchr.bscalh); }

// The symbol and line scales of a driver; the wind, label and icing
// scales follow from them.
struct Scales {
  float aspect, bscalc, bscala, bscalb, bscalm, bscald, bscalh, crvscl;
  int lpscal;
  float bscalp_t, bscals, bscalf;
};

// The values are positional and follow the member order of Scales, so a member added or moved
// there must be moved in both rows.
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
  // These three derive from fields set just above, so they stay last. For X, bscalw is 1.3 * 1.3 =
  // 1.69, bscall 13.5 * 1.3 = 17.55 and bscali 30 / 4 = 7.5; for PostScript they are 36.4, 378 and
  // 175.
  d.bscalw = 1.3f * d.bscalc;
  d.bscall = 13.5f * d.bscalc;
  d.bscali = d.bscals / 4.0f;
}

// Sizes of a PostScript page into the characteristics.
void ps_extent() {
  // Absolute differences keep the sizes positive whichever way an axis runs: edges 1 and 601 give
  // 600 in either order. The four edges must be in devchr already.
  devchr.isxoff = devchr.isyoff = 0;
  devchr.iswdth = std::abs(devchr.iright - devchr.ileft);
  devchr.ishght = std::abs(devchr.itop - devchr.ibot);
}

// Goes through entry_driver() rather than calling hinit_xw or hinit_ps directly, so a driver
// standing in front sees the init as well.
void characteristics(int& iret) {
  iret = 0;
  if (auto init = entry_driver().init) init(iret);
}

// The device names are unnamed parameters because hinita has already put them in devchr, where
// they are read. The init runs first to lay down defaults, which the real window sizes then
// replace.
void start_x(std::string_view, std::string_view, int, std::string_view filnam, int itype, float xsize, float ysize,
             int& ncurwn, int& iret) {
  int ier = 0;
  characteristics(ier);
  fix_hash_scale();
  const std::string_view cur = devname_view(devchr.curdev);
  int fw = 0, fh = 0, ww = 0, wh = 0;
  xinita(cur, significant(cur), devchr.niunit, filnam, significant(filnam), itype, xsize, ysize, fw,
         fh, ww, wh, ncurwn, iret);
  // XW_NEW_WINDOW is a nonzero status that still counts as success. Any other nonzero status
  // leaves the default limits from the init in place.
  if (iret != 0 && iret != XW_NEW_WINDOW) return;
  const bool came_from_xwp = fequal(cur, "XWP");
  // xinitclr runs just when the device is XWP and the current device was something else; XW, or
  // XWP following XWP, takes xupdclr.
  if (device_is("XWP") && !came_from_xwp)
    xinitclr();
  else
    xupdclr();
  devchr.iright = fw;
  devchr.ibot = fh;
  devchr.iswdth = ww;
  devchr.ishght = wh;
  devchr.isxoff = devchr.isyoff = 0;
  // The clear goes through the public entry, so it is dispatched like a caller's own and its sizes
  // replace those set above. Its status lands in ier, leaving the start's iret intact.
  if (!came_from_xwp) hclear(ier);
}

// iret is passed back without a test because pinita answers PS_NEW_FILE, not 0, when it is given a
// file name.
void start_ps(std::string_view, std::string_view, int, std::string_view filnam, int itype, float xsize, float ysize,
              int& ncurwn, int& iret) {
  int ier = 0;
  characteristics(ier);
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
  // hinit_ps sets no page limits, so the axis directions can be worked out only once pinita has
  // filled them in. A top above the bottom gives ispany 1.
  dvwndw.ispanx = devchr.iright - devchr.ileft >= 0 ? 1 : -1;
  dvwndw.ispany = devchr.itop - devchr.ibot >= 0 ? 1 : -1;
  ps_extent();
}

// Three statuses mean a window is now current: 0 and the two codes that report a changed or new
// window.
bool selected(int iret) { return iret == 0 || iret == XW_OTHER_WINDOW || iret == XW_NEW_WINDOW; }

using TextRoutine = void (*)(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat,
                             int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop, int& iret);

// A driver's text routine with the clip window of dvwndw appended.
template <TextRoutine F>
void clipped_text(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat, int& iret) {
  // The window is read at the time of the call, so a clip change applies to the next text. Making
  // the routine a template argument yields a plain function that fits a table slot.
  const DvWndw& w = dvwndw;
  F(xr, yr, cchar, lens, ixoff, iyoff, rotat, w.ispanx, w.ispany, w.icleft, w.icrght, w.icbot, w.ictop, iret);
}

// The image file name goes on whole: a cut one would let two files share
// the cache key.
std::string image_name(std::string_view fil) {
  // One character more than the name leaves room for what st_null_ adds. The result is then cut to
  // the length it reports, with a negative length taken as 0 so the cast cannot turn it into a
  // huge size.
  std::string name(fil.size() + 1, '\0');
  int lens = 0;
  int ier = 0;
  st_null_(fil, name, lens, ier);
  name.resize(static_cast<std::size_t>(std::max(lens, 0)));
  return name;
}

// The X driver ends whatever the device (it does nothing without a
// display); the PostScript end always runs.
void end_drivers(int ieop, int& iret) {
  if (ieop == 1) xendd(iret);
  // Both calls share iret, so a status from xendd lasts only if pendd leaves it alone.
  pendd(ieop, iret);
}

void window_sizes(int fw, int fh, int ww, int wh) {
  devchr.iright = fw;
  devchr.ibot = fh;
  devchr.iswdth = ww;
  devchr.ishght = wh;
}

// After a window is made or selected: the flush, then its sizes and offsets
// into devchr when the selection took.
void window_selected(int fw, int fh, int ww, int wh, int xo, int yo, int iret) {
  int ier = 0;
  // The flush comes before the test, so it runs after a failed selection too, and its own status
  // is kept out of iret.
  xxflsh(1, ier);
  if (!selected(iret)) return;
  window_sizes(fw, fh, ww, wh);
  devchr.isxoff = xo;
  devchr.isyoff = yo;
}

const DriverEntries kXDriver{
    .start = start_x,
    .init = hinit_xw,
    .circ = xcirc,
    .clear =
        [](int& iret) {
          int fw = 0, fh = 0, ww = 0, wh = 0;
          xclear(fw, fh, ww, wh, iret);
          // Turns a size into the last coordinate: a window 880 wide gives iright 879, the same
          // limit hinit_xw starts with.
          window_sizes(fw - 1, fh - 1, ww, wh);
        },
    .closp =
        [](int& ncurwn, int& iret) {
          int w = 0, h = 0;
          xclosp(w, h, ncurwn, iret);
          // Leaving here on failure keeps the zeros in w and h from overwriting the current
          // limits.
          if (iret != 0) return;
          devchr.iright = w;
          devchr.ibot = h;
        },
    .end = end_drivers,
    .eplot = [](int& iret) { xxflsh(0, iret); },
    .fill = xfill,
    .gtpnt = xgtpnt,
    .line = xline,
    .qcomp = xqcomp,
    .satim = [](std::string_view fil, int x0, int y0, int x1, int y1, int, int, int, int,
                int& iret) { xsatim(image_name(fil), x0, y0, x1, y1, iret); },
    .scint = xscint,
    .scnam = [](int icolr, std::string_view color, int len, int& iret) { xscnam(0, icolr, color, len, iret); },
    .scolr = [](int icolr, int& iret) { xscolr(0, icolr, iret); },
    .scrgb = [](int icolr, int r, int g, int b, int& iret) { xscrgb(0, icolr, r, g, b, iret); },
    .sdatt =
        [](int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn, int& iret) {
          int fw = 0, fh = 0, ww = 0, wh = 0, xo = 0, yo = 0;
          xsdatt(iunit, filnam, significant(filnam), itype, xsize, ysize, fw, fh, ww, wh, xo, yo, ncurwn, iret);
          window_selected(fw, fh, ww, wh, xo, yo, iret);
        },
    .sfill = xsfill,
    .sltyp = nullptr,
    .slwid = xslwid,
    .slwin =
        [](std::string_view wname, int& ncurwn, int& iret) {
          // Trailing padding is cut first, so the length passed on is that of the name itself and
          // not of the caller's field.
          std::string name(sig(wname));
          int fw = 0, fh = 0, ww = 0, wh = 0, xo = 0, yo = 0;
          xslwin(name, static_cast<int>(name.size()), fw, fh, ww, wh, xo, yo, ncurwn, iret);
          window_selected(fw - 1, fh - 1, ww, wh, xo, yo, iret);
        },
    .stext = [](int itxfn, int, float sztext, int, int, int, int ijust, float& txtsiz,
                int& iret) { xstext(itxfn, sztext, ijust, txtsiz, iret); },
    .text = clipped_text<xtext>,
    .textc = clipped_text<xtextc>,
};

const DriverEntries kPsDriver{
    .start = start_ps,
    .init = hinit_ps,
    .circ = pcirc,
    .clear = pclear,
    .closp =
        [](int& ncurwn, int& iret) {
          pclosp(iret);
          ncurwn = -1;
        },
    .end = end_drivers,
    .eplot = nullptr,
    .fill = pfill,
    .gtpnt = nullptr,
    .line = pline,
    .qcomp = pqcomp,
    .satim = [](std::string_view fil, int x0, int y0, int x1, int y1, int, int, int, int,
                int& iret) { psatim(image_name(fil), x0, y0, x1, y1, iret); },
    .scint = pscint,
    .scnam = pscnam,
    .scolr = [](int icolr, int& iret) { pscolr(0, icolr, iret); },
    .scrgb = [](int icolr, int r, int g, int b, int& iret) { pscrgb(0, icolr, r, g, b, iret); },
    .sdatt =
        [](int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn, int& iret) {
          // The page limits and colour count are written straight into devchr by reference;
          // ps_extent() and colcmp follow because they are worked out from them.
          psdatt(iunit, filnam, significant(filnam), itype, xsize, ysize, devchr.ileft, devchr.ibot, devchr.iright,
                 devchr.itop, devchr.nncolr, iret);
          ncurwn = -1;
          ps_extent();
          devchr.colcmp = devchr.nncolr != 1;
        },
    .sfill = psfill,
    // Only the PostScript driver draws line types.
    .sltyp = [](int iltyp, int& iret) { psltyp(iltyp, devchr.lpat, devchr.lpscal, iret); },
    .slwid = pslwid,
    .slwin = nullptr,
    .stext = [](int itxfn, int, float sztext, int, int, int, int ijust, float& txtsiz,
                int& iret) { pstext(itxfn, sztext, ijust, txtsiz, iret); },
    .text = clipped_text<ptext>,
    .textc = clipped_text<ptextc>,
};

// A device no driver answers to: nothing is drawn; the window's clear and
// the pointer are the test scripts' when they are set.
const DriverEntries kNoDriver{
    .clear =
        [](int& iret) {
          if (hclear_script) hclear_script(iret);
        },
    .closp = [](int& ncurwn, int&) { ncurwn = -1; },
    .end = end_drivers,
    .gtpnt =
        [](int ityp, std::span<int> ix, std::span<int> iy, int& iret) {
          if (hgtpnt_script) hgtpnt_script(ityp, ix, iy, iret);
        },
};

// A driver and the device name it answers to; an empty name is every name.
struct DriverRow {
  // The row owns neither the name nor the table: both must outlive it, so pass add_driver a
  // literal or other lasting text.
  std::string_view device;
  const DriverEntries* entries;
};

// The drivers by device name; the first row that answers takes the call,
// the last is the rule for every other name.
const std::vector<DriverRow> kDrivers{
    {"XW", &kXDriver},
    {"XWP", &kXDriver},
    {"PS", &kPsDriver},
    {"", &kNoDriver},
};

// The working table. kDrivers stays untouched as the copy that reset_xwp_state() restores and
// remove_driver() checks against.
std::vector<DriverRow> drivers = kDrivers;

bool answers(const DriverRow& r) { return r.device.empty() || device_is(r.device); }

}  // namespace

void add_driver(std::string_view device, const DriverEntries* entries) {
  // A driver for one name goes behind those for every name, so a recording
  // sees its calls too.
  auto at = drivers.begin();
  // Steps over the rows for every name and stops at the latest at the kNoDriver row, which is why
  // no end test is needed. With a recorder in front, a new "PS" row lands second, ahead of the
  // built-in "PS" row.
  if (!device.empty())
    while (at->device.empty() && at->entries != &kNoDriver) ++at;
  drivers.insert(at, DriverRow{device, entries});
}

void remove_driver(const DriverEntries* entries) {
  const auto built_in = [&](const DriverRow& k) { return k.entries == entries; };
  // Built-in tables are refused, which keeps the final catch-all row that add_driver's loop and
  // the lookup lean on. For others, all rows with this pointer go, whatever name they were added
  // under.
  if (std::ranges::any_of(kDrivers, built_in)) return;
  std::erase_if(drivers, built_in);
}

// Searches afresh on each call, so a changed devchr.ddev takes effect at once. Order decides: a
// row nearer the front hides later ones for the same name.
const DriverEntries& entry_driver() {
  for (const DriverRow& r : drivers)
    if (answers(r)) return *r.entries;
  return kNoDriver;
}

// Finds the given driver among the rows that answer the current name, then returns the next one
// that answers. For "PS" with a recorder in front, the recorder sets past, the two X rows are
// skipped and the PostScript row is returned. A driver not found, or found last, gives kNoDriver.
const DriverEntries& driver_behind(const DriverEntries* entries) {
  bool past = false;
  for (const DriverRow& r : drivers) {
    if (!answers(r)) continue;
    if (past) return *r.entries;
    past = r.entries == entries;
  }
  return kNoDriver;
}

void hinita(std::string_view device, std::string_view cdev, int iunit, std::string_view filnam,
            int itype, float xsize, float ysize, int& ncurwn, int& iret) {
  iret = 0;
  // The name must be stored before the lookup below, which reads it; curdev is stored here too
  // because start_x decides on colours and clearing from it.
  devchr.ddev = devname(device);
  devchr.curdev = devname(cdev);
  devchr.niunit = iunit;
  if (auto start = entry_driver().start) start(device, cdev, iunit, filnam, itype, xsize, ysize, ncurwn, iret);
}

void hinit_xw(int& iret) {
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
  // Placeholder limits for a window of 880 by 850, in force until a start reports the real one.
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
  // Row 0 is at the top and 849 at the bottom, so ispany comes out as -1, while ispanx is 1.
  dvwndw.ispany = d.itop >= d.ibot ? 1 : -1;
}

// Leaves the colour count, page limits and colcmp alone; start_ps takes those from pinita.
void hinit_ps(int& iret) {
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
  iret = 0;
  if (auto circ = entry_driver().circ) circ(xcen, ycen, xrad, yrad, iret);
}

void hclear(int& iret) {
  iret = 0;
  if (auto clear = entry_driver().clear) clear(iret);
}

void hclosp(int& ncurwn, int& iret) {
  iret = 0;
  if (auto closp = entry_driver().closp) closp(ncurwn, iret);
}

void hendd(int ieop, int& iret) {
  iret = 0;
  if (auto end = entry_driver().end) end(ieop, iret);
}

void heplot(int& iret) {
  iret = 0;
  if (auto eplot = entry_driver().eplot) eplot(iret);
}

void hfill(int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
  iret = 0;
  if (auto fill = entry_driver().fill) fill(np, ix, iy, iret);
}

void hgtpnt(int ityp, std::span<int> ix, std::span<int> iy, int& iret) {
  iret = 0;
  if (auto gtpnt = entry_driver().gtpnt) gtpnt(ityp, ix, iy, iret);
}

void hline(int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
  iret = 0;
  if (auto line = entry_driver().line) line(np, ix, iy, iret);
}

void hqcomp(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
            std::span<char> xname, int& iret) {
  iret = 0;
  // The driver fills growing strings, which are then fitted to the caller's fixed fields. With no
  // qcomp slot both lengths stay 0, so the names come back blank and the three colour values are
  // untouched.
  std::string cn, xn;
  int clen = 0, xlen = 0;
  if (auto qcomp = entry_driver().qcomp) qcomp(icolr, cn, ired, igreen, iblue, xn, clen, xlen, iret);
  // Blank from the character after each used length.
  fassign(color, first_chars(cn, clen));
  fassign(xname, first_chars(xn, xlen));
}

void hsatim(std::string_view fil, int ixout0, int iyout0, int ixout1, int iyout1, int ixspc0,
            int iyspc0, int ixspc1, int iyspc1, int& iret) {
  iret = 0;
  if (auto satim = entry_driver().satim)
    satim(fil, ixout0, iyout0, ixout1, iyout1, ixspc0, iyspc0, ixspc1, iyspc1, iret);
}

void hscint(int& iret) {
  iret = 0;
  if (auto scint = entry_driver().scint) scint(iret);
}

void hscnam(int icolr, std::string_view color, int& iret) {
  iret = 0;
  // The length is measured here and sent beside the full text, so a driver need not look for the
  // padding itself.
  if (auto scnam = entry_driver().scnam) scnam(icolr, color, significant(color), iret);
}

void hscolr(int icolr, int& iret) {
  iret = 0;
  if (auto scolr = entry_driver().scolr) scolr(icolr, iret);
}

void hscrgb(int icolr, int irrr, int iggg, int ibbb, int& iret) {
  iret = 0;
  if (auto scrgb = entry_driver().scrgb) scrgb(icolr, irrr, iggg, ibbb, iret);
}

void hsdatt(int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn,
            int& iret) {
  iret = 0;
  if (auto sdatt = entry_driver().sdatt) sdatt(iunit, filnam, itype, xsize, ysize, ncurwn, iret);
}

void hsfill(float szfil, int iftyp, int& iret) {
  iret = 0;
  if (auto sfill = entry_driver().sfill) sfill(szfil, iftyp, iret);
}

void hslwid(int ilwid, int& iret) {
  iret = 0;
  if (auto slwid = entry_driver().slwid) slwid(ilwid, iret);
}

void hslwin(std::string_view wname, int& ncurwn, int& iret) {
  iret = 0;
  if (auto slwin = entry_driver().slwin) slwin(wname, ncurwn, iret);
}

void hstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust,
            float& txtsiz, int& iret) {
  iret = 0;
  // All arguments are passed on, though the X and PostScript slots ignore four of them, so that a
  // driver in front can see them.
  if (auto stext = entry_driver().stext) stext(itxfn, itxhw, sztext, itxwid, ibrdr, irrotn, ijust, txtsiz, iret);
}

void htext(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat,
           int& iret) {
  iret = 0;
  if (auto text = entry_driver().text) text(xr, yr, cchar, lens, ixoff, iyoff, rotat, iret);
}

void htextc(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff,
            float rotat, int& iret) {
  iret = 0;
  if (auto textc = entry_driver().textc) textc(xr, yr, cchar, lens, ixoff, iyoff, rotat, iret);
}

void hsltyp(int iltyp, int& iret) {
  iret = 0;
  if (auto sltyp = entry_driver().sltyp) sltyp(iltyp, iret);
}

void reset_xwp_state() {
  hclear_script = nullptr;
  hgtpnt_script = nullptr;
  drivers = kDrivers;
  // Still needed after the table is restored: it lowers the recording flag, without which a later
  // start_recording() would return early and add no row. Its removal then simply finds nothing.
  stop_recording();
  clear_recorded_calls();
}

}  // namespace broma
