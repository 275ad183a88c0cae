// LOCAL SHIM, NEVER LANDED.
#include "plot/coord/pending_device.h"
#include <vector>
#include "device/device.h"
#include "driver/active/xwp/hentry.h"
namespace broma {
void dswndw(std::span<const int> l, std::span<const int> b, std::span<const int> r,
            std::span<const int> t, int& iret) {
  iret = 0;
  for (int i = 0; i < 3; ++i) {
    dvwndw.iwleft[i] = l[i]; dvwndw.iwbot[i] = b[i]; dvwndw.iwrght[i] = r[i]; dvwndw.iwtop[i] = t[i];
  }
}
void dsdatt(int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn,
            int& iret) { iret = 0; hsdatt(iunit, filnam, itype, xsize, ysize, ncurwn, iret); }
void dslwin(std::string_view wname, int& ncurwn, int& iret) { iret = 0; hslwin(wname, ncurwn, iret); }
void deplot(int& iret) { iret = 0; heplot(iret); }
void dscolr(int icolr, int& jcolr, int& iret) { iret = 0; jcolr = icolr; devact.mcolr = icolr; hscolr(icolr, iret); }
void dline(int iwndw, int np, std::span<const float> x, std::span<const float> y, int& iret) {
  iret = 0;
  std::vector<int> ix, iy;
  for (int i = 0; i < np; ++i) { ix.push_back(static_cast<int>(x[i])); iy.push_back(static_cast<int>(y[i])); }
  (void)iwndw;
  hline(np, ix, iy, iret);
}
void dsdash(float szdsh, float& size, int& iret) { iret = 0; size = szdsh; }
void dsline(int iltyp, int ilthw, int iwidth, int ilwhw, int& jltyp, int& jlthw, int& jwidth, int& jlwhw, int& iret) { iret = 0; jltyp = iltyp; jlthw = ilthw; jwidth = iwidth; jlwhw = ilwhw; }
void dsspln(int isltyp, int islstr, int isldir, float slsiz, int islwid, int& jsltyp, int& jslstr, int& jsldir, float& size, int& jslwid, int& iret) { iret = 0; jsltyp = isltyp; jslstr = islstr; jsldir = isldir; size = slsiz; jslwid = islwid; }
void dsfrnt(int ifcod, float pipsz, int ipipst, int ipipdr, int& jfcod, float& szpip, int& jpipst, int& jpipdr, int& iret) { iret = 0; jfcod = ifcod; szpip = pipsz; jpipst = ipipst; jpipdr = ipipdr; }
void dsmrkr(int imark, int imkhw, float szmark, int imkwid, int& jmark, int& jmkhw, float& size, int& jmkwid, int& iret) { iret = 0; jmark = imark; jmkhw = imkhw; size = szmark; jmkwid = imkwid; }
void dstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust, int& jtxfn, int& jtxhw, float& size, int& jtxwid, int& jbrdr, int& jrrotn, int& jjust, int& iret) { iret = 0; jtxfn = itxfn; jtxhw = itxhw; size = sztext; jtxwid = itxwid; jbrdr = ibrdr; jrrotn = irrotn; jjust = ijust; }
void dsarrw(float szarrw, float szarrh, int iarwid, int iartyp, float& size, float& sizehd, int& jarwid, int& jartyp, int& iret) { iret = 0; size = szarrw; sizehd = szarrh; jarwid = iarwid; jartyp = iartyp; }
void dsdarr(float szdarw, float szdarh, int idarwd, int idartp, float& size, float& sizehd, int& jdarwd, int& jdartp, int& iret) { iret = 0; size = szdarw; sizehd = szdarh; jdarwd = idarwd; jdartp = idartp; }
void dsbarb(float szbarb, int ibrwid, int ibrtyp, float& size, int& jbrwid, int& jbrtyp, int& iret) { iret = 0; size = szbarb; jbrwid = ibrwid; jbrtyp = ibrtyp; }
void dshash(float szhsh, int ihwid, int ilwid, float& size, int& jhwid, int& jlwid, int& iret) { iret = 0; size = szhsh; jhwid = ihwid; jlwid = ilwid; }
void dssky(float szsky, int isktyp, int iskwid, float& size, int& jsktyp, int& jskwid, int& iret) { iret = 0; size = szsky; jsktyp = isktyp; jskwid = iskwid; }
void dswthr(float szwthr, int iwtwid, float& size, int& jwtwid, int& iret) { iret = 0; size = szwthr; jwtwid = iwtwid; }
void dsptnd(float szptnd, int iptwid, float& size, int& jptwid, int& iret) { iret = 0; size = szptnd; jptwid = iptwid; }
void dspwth(float szpwth, int ipwwid, float& size, int& jpwwid, int& iret) { iret = 0; size = szpwth; jpwwid = ipwwid; }
void dsctyp(float szctyp, int ictwid, float& size, int& jctwid, int& iret) { iret = 0; size = szctyp; jctwid = ictwid; }
void dsicng(float szicng, int icewid, float& size, int& jcewid, int& iret) { iret = 0; size = szicng; jcewid = icewid; }
void dsspcl(float szspcl, int ispwid, float& size, int& jspwid, int& iret) { iret = 0; size = szspcl; jspwid = ispwid; }
void dsturb(float szturb, int ituwid, float& size, int& jtuwid, int& iret) { iret = 0; size = szturb; jtuwid = ituwid; }
void dsfill(float szfil, int iftyp, float& size, int& jtype, int& iret) { iret = 0; size = szfil; jtype = iftyp; }
void dssmth(int ismtyp, float dens, int ietype, float tensn, int& jsmtyp, float& denspt, int& jetype, float& tension, int& iret) { iret = 0; jsmtyp = ismtyp; denspt = dens; jetype = ietype; tension = tensn; }
void dscmbo(float szcmwx, int icmbwd, float& size, int& jcmbwd, int& iret) { iret = 0; size = szcmwx; jcmbwd = icmbwd; }
void dsrduc(float filter, float& rfilt, int& iret) { iret = 0; rfilt = filter; }
void dmark(int, int np, std::span<const float> x, std::span<const float> y, int& iret) { iret = 0; hmark(np, x, y, iret); }
void dtext(int, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
           int iyoff, int& iret) { iret = 0; htext(x, y, std::string_view(cchar.data(), lens), lens, ixoff, iyoff, rotat, iret); }
void dtextc(int, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
            int iyoff, int& iret) { iret = 0; htextc(x, y, std::string_view(cchar.data(), lens), lens, ixoff, iyoff, rotat, iret); }
}  // namespace broma
