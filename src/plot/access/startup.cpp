/*
 * Takes the plotting package from its defaults to a running device and back. gsdeva ends or keeps
 * the running device, has the device layer start or change one, and then normally goes through
 * adopt_device to gsattr, which derives the bounds, updates the coordinate chain, sends the
 * requests in devreq and restores the window's saved map or graph. The steps share devchr: ddev
 * names the device in use, blank meaning none, while curdev names the driver behind it and can
 * stay XWP while ddev is PS. ginit blanks both names without ending anything, so gendp has to come
 * before it.
 */
#include "plot/access/startup.h"

#include <array>
#include <span>

#include "common/field.h"
#include "device/access/access.h"
#include "device/attribute/attribute.h"
#include "device/color/color.h"
#include "device/control/control.h"
#include "device/device.h"
#include "device/window/window.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/control/control.h"
#include "plot/coord/chain.h"
#include "plot/graph/graph.h"
#include "plot/map/map.h"
#include "plot/satellite/satellite.h"

namespace broma {
namespace {

bool blank(const DevName& n) { return fsig(devname_view(n)).empty(); }
bool named(const DevName& n, std::string_view want) { return fequal(devname_view(n), want); }

DevName upper_device(std::string_view device) {
  DevName n = blank_devname();
  fassign(std::span<char>(n), device);
  for (char& c : n)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return n;
}

// The three devices the application's window driver serves.
bool window_driver_device(const DevName& n) {
  return named(n, "XWP") || named(n, "XW") || named(n, "PS");
}

// The array and the status are dropped, since the callers go on to read devchr instead. This has
// to run before gsattr, whose bounds come from devchr.
void refresh_characteristics() {
  std::array<int, 1> chr{};
  int ier = 0;
  dqdchr(chr, ier);
}

// Every request to the device layer, each group with its own status.
void send_attributes() {
  // Each call passes requested values and takes back into devset what the device reports as set;
  // the attribute setters later compare against that to skip needless calls. ier is never read, so
  // a refusal in one group does not hold up the next.
  const DevReq& q = devreq;
  DevSet& s = devset;
  int ier = 0;
  dscolr(q.kcolr, s.lcolr, ier);
  dsdash(q.rszdsh, s.sszdsh, ier);
  dsline(q.kltyp, q.klthw, q.klwid, q.klwhw, s.lltyp, s.llthw, s.llwid, s.llwhw, ier);
  dsspln(q.ksltyp, q.kslstr, q.ksldir, q.rslsiz, q.kslwid, s.lsltyp, s.lslstr, s.lsldir, s.sslsiz,
         s.lslwid, ier);
  dsfrnt(q.kfcod, q.rpipsz, q.kpipst, q.kpipdr, s.lfcod, s.spipsz, s.lpipst, s.lpipdr, ier);
  dsmrkr(q.kmark, q.kmkhw, q.rmksz, q.kmkwid, s.lmark, s.lmkhw, s.smksz, s.lmkwid, ier);
  dstext(q.ktxfn, q.ktxhw, q.rtxsz, q.ktxwid, q.kbrdr, q.krrotn, q.kjust, s.ltxfn, s.ltxhw,
         s.stxsz, s.ltxwid, s.lbrdr, s.lrrotn, s.ljust, ier);
  dsarrw(q.rwasz, q.rwahsz, q.karwid, q.kartyp, s.swasz, s.swahsz, s.larwid, s.lartyp, ier);
  dsdarr(q.rwdasz, q.rdahsz, q.kdarwd, q.kdartp, s.swdasz, s.sdahsz, s.ldarwd, s.ldartp, ier);
  dsbarb(q.rwbsz, q.kbrwid, q.kbrtyp, s.swbsz, s.lbrwid, s.lbrtyp, ier);
  dshash(q.rhshsz, q.khwid, q.klwidh, s.shshsz, s.lhwid, s.llwidh, ier);
  dssky(q.rskysz, q.ksktyp, q.kskwid, s.sskysz, s.lsktyp, s.lskwid, ier);
  dswthr(q.rwtrsz, q.kwtwid, s.swtrsz, s.lwtwid, ier);
  dsptnd(q.rptnsz, q.kptwid, s.sptnsz, s.lptwid, ier);
  dspwth(q.rpwtsz, q.kpwwid, s.spwtsz, s.lpwwid, ier);
  dsctyp(q.rctsz, q.kctwid, s.sctsz, s.lctwid, ier);
  dsicng(q.rcersz, q.kcewid, s.scersz, s.lcewid, ier);
  dsspcl(q.rsprsz, q.kspwid, s.ssprsz, s.lspwid, ier);
  dsturb(q.rtursz, q.ktuwid, s.stursz, s.ltuwid, ier);
  dsfill(q.rfilsz, q.kfltyp, s.sfilsz, s.lfltyp, ier);
  dssmth(q.ksmtyp, q.rdens, q.ketype, q.rtensn, s.lsmtyp, s.sdens, s.letype, s.stensn, ier);
  dscmbo(q.rcsysz, q.kcsywd, s.scsysz, s.lcsywd, ier);
  dsrduc(q.rrfilt, s.srfilt, ier);
}

// The map or graph an X window had when it was last current.
void restore_window() {
  // Both ddev and ncurwn must already describe the new window here, as they decide whether
  // anything is restored and from which entry.
  if (!named(devchr.ddev, "XW") && !named(devchr.ddev, "XWP")) return;
  const DevWinEntry* w = current_window_state();
  if (w == nullptr) return;
  PxyDef& p = pxydef;
  int ier = 0;
  if (w->nmode == kPlotModeMap) {
    // The mode is switched first and the margins are written before the set-up call, so that
    // gsmprj or gsatmg runs with this window's margins and not those of the window just left.
    if (p.igmode != kPlotModeMap) gsmode(kPlotModeMap, ier);
    p.xlmmgn = w->umarg[0];
    p.ybmmgn = w->umarg[1];
    p.xrmmgn = w->umarg[2];
    p.ytmmgn = w->umarg[3];
    p.cszm = w->uszm;
    if (!fequal(w->wcproj, "SAT")) {
      gsmprj(w->wcproj, w->uangle[0], w->uangle[1], w->uangle[2], w->ulatll, w->ulonll,
             w->ulatur, w->ulonur, ier);
    } else {
      gsatmg(w->wsatfl, w->narea, w->nnav, w->nixlef, w->niytop, w->nixrit, w->niybot, ier);
    }
  } else if (w->nmode == kPlotModeGraph) {
    if (p.igmode != kPlotModeGraph) gsmode(kPlotModeGraph, ier);
    p.xlgmgn = w->umarg[0];
    p.ybgmgn = w->umarg[1];
    p.xrgmgn = w->umarg[2];
    p.ytgmgn = w->umarg[3];
    p.cszg = w->uszg;
    gsgraf(w->nxtyp, w->nytyp, w->uyxrat, w->uxl, w->uyb, w->uxr, w->uyt, ier);
  }
}

// A new device: the running one ended, or kept when the window driver
// serves the new name too (PostScript output closed before a window).
void leave_running_device(const DevName& dev) {
  int ier = 0;
  if (blank(devchr.ddev)) return;
  // With curdev XWP, going from PS to XW keeps the driver and only closes the PostScript output,
  // while going from XW to PS closes nothing here. A new name outside the three ends the device.
  if (!named(devchr.curdev, "XWP") || !window_driver_device(dev)) {
    dendd(1, ier);
  } else if (named(devchr.ddev, "PS") && (named(dev, "XWP") || named(dev, "XW"))) {
    dclosp(devwin.ncurwn, ier);
  }
}

void adopt_device(const DevName& dev, int iunit, int& iret) {
  iret = PLOT_OK;
  refresh_characteristics();
  // When XWP stays in charge, only ddev changes: after XWP to PS, curdev is still XWP, which is
  // how the next leave_running_device knows that the window driver is running.
  const bool keep = named(devchr.curdev, "XWP") && window_driver_device(dev);
  if (!keep) devchr.curdev = dev;
  // This must be set before gsattr, because restore_window tests ddev for an X device.
  devchr.ddev = dev;
  devchr.niunit = iunit;
  gsattr(iret);
  // The flush has its own status so that gsattr's, such as -9, reaches the caller.
  int ier = 0;
  geplot(ier);
}

}  // namespace

void ginit() {
  devchr.ddev = blank_devname();
  devchr.curdev = blank_devname();
  devreq = DevReq{};
  mxydef.mtmtyp = 0;
  gxydef.jtmtyp = 0;
  VxyDef& v = vxydef;
  v.xbndlf = v.ybndbf = 0.0f;
  v.xbndrf = v.ybndtf = 1.0f;
  PxyDef& p = pxydef;
  p.igmode = kPlotModeNone;
  p.xlgmgn = p.ybgmgn = p.xrgmgn = p.ytgmgn = 0.0f;
  p.xlmmgn = p.ybmmgn = p.xrmmgn = p.ytmmgn = 0.0f;
  p.cszg = p.cszm = 1.0f;
  MxyDef& m = mxydef;
  m.mset = false;
  m.mtype = 0;
  m.gset = false;
  m.mpfil = field("hipowo.cia", m.mpfil.size());
  m.cmpfil = field("hipowo.cia", m.cmpfil.size());
}

void ginitp(int mode, int& istat, int& iret) {
  iret = PLOT_OK;
  ginit();
  dinitp(iret);
  // ginit left igmode at none, so mode 1 or 2 counts as a change here and builds the plot system.
  gsmode(mode, iret);
  istat = 0;
}

void gendp(int /*ieop*/, int& iret) {
  iret = PLOT_OK;
  if (blank(devchr.ddev)) return;
  int ier = 0;
  geplot(ier);
  dendd(1, iret);
}

void gsmode(int mode, int& iret) {
  iret = PLOT_OK;
  if (mode == kPlotModeNone) return;
  if (mode != kPlotModeMap && mode != kPlotModeGraph) {
    iret = PLOT_BAD_MODE;
    return;
  }
  // Asking for the mode in force returns before updpxy, so a repeated call costs nothing and
  // rebuilds nothing.
  if (mode == pxydef.igmode) return;
  pxydef.igmode = mode;
  updpxy();
}

void gqmode(int& mode, int& iret) {
  iret = PLOT_OK;
  mode = pxydef.igmode;
}

void gsdeva(std::string_view device, int& iunit, std::string_view filnam, int itype, float xsize,
            float ysize, int& iret) {
  iret = PLOT_OK;
  const DevName dev = upper_device(device);
  if (iunit < 1 || iunit > 2) iunit = 1;
  // Both names are upper-cased and blank-padded, so "xw" while XW is running counts as the same
  // device and takes the dsdatt path.
  const bool fresh = blank(devchr.ddev) || devname_view(dev) != devname_view(devchr.ddev);
  if (fresh) {
    leave_running_device(dev);
    // A copy, so that the name handed to dinita cannot change under it if devchr is written during
    // the start.
    const DevName cur = devchr.curdev;
    dinita(devname_view(dev), devname_view(cur), iunit, filnam, itype, xsize, ysize,
           devwin.ncurwn, iret);
  } else {
    dsdatt(iunit, filnam, itype, xsize, ysize, devwin.ncurwn, iret);
  }
  // The driver's window numbers count from 0.
  ++devwin.ncurwn;
  // The two window answers can also come from dsdatt on the same device, and they need the full
  // adoption too, because bounds and saved state belong to the window. adopt_device then replaces
  // iret, so neither answer reaches the caller.
  if (iret == DEV_NEW_WINDOW || iret == DEV_OTHER_WINDOW || (fresh && iret == PLOT_OK)) {
    if (iret == DEV_NEW_WINDOW) {
      // A new window starts with no margins in either mode.
      store_map_margins(0, 0, 0, 0);
      store_graph_margins(0, 0, 0, 0);
    }
    adopt_device(dev, iunit, iret);
    return;
  }
  // Blanking ddev makes the next gsdeva start afresh and turns gendp into a no-op.
  if (fresh) {
    devchr.ddev = blank_devname();
    iret = device_start_status(iret);
    return;
  }
  int ier = 0;
  geplot(ier);
}

int device_start_status(int driver_status) {
  return driver_status == DEV_DRIVER_FAILED ? PLOT_DEVICE_FAILED : driver_status;
}

void gslwin(std::string_view wname, int& iret) {
  iret = PLOT_OK;
  if (!blank(devchr.ddev)) {
    dslwin(wname, devwin.ncurwn, iret);
    // Must precede gsattr, as restore_window finds the saved entry by this number.
    ++devwin.ncurwn;
    refresh_characteristics();
    int ier = 0;
    gsattr(ier);
  }
  int ier = 0;
  geplot(ier);
}

void set_device_bounds() {
  const DevChr& c = devchr;
  SxyDef& s = sxydef;
  // A device whose x runs right to left gets its screen bounds swapped as well. With isxoff 10,
  // iswdth 639 and a smaller bound of 0, the left and right bounds are 10 and 649 when ileft is 0,
  // but 649 and 10 when iright is 0.
  if (c.ileft <= c.iright) {
    s.ibndls = c.isxoff + c.ileft;
    s.ibndrs = s.ibndls + c.iswdth;
  } else {
    s.ibndls = c.isxoff + c.iright + c.iswdth;
    s.ibndrs = c.isxoff + c.iright;
  }
  // The same for y, with the offset added to the smaller bound: the bottom when y grows upwards,
  // otherwise the top.
  if (c.itop > c.ibot) {
    s.ibndbs = c.isyoff + c.ibot;
    s.ibndts = s.ibndbs + c.ishght;
  } else {
    s.ibndts = c.isyoff + c.itop;
    s.ibndbs = s.ibndts + c.ishght;
  }
  DxyDef& d = dxydef;
  d.ixbndl = c.ileft;
  d.iybndb = c.ibot;
  d.ixbndr = c.iright;
  d.iybndt = c.itop;
}

void gsattr(int& iret) {
  iret = PLOT_OK;
  set_device_bounds();
  // A zero extent would leave the chain nothing to scale by, so updsxy is skipped. The attributes
  // are still sent and the window restored, and iret stays -9.
  if (devchr.iright - devchr.ileft == 0 || devchr.itop - devchr.ibot == 0) {
    iret = PLOT_FLAT_DEVICE;
  } else {
    updsxy();
  }
  send_attributes();
  restore_window();
}

}  // namespace broma
