#pragma once
// LOCAL SHIM, NEVER LANDED: device-layer calls until the device layer lands.
#include <array>
#include <span>
#include <string_view>
namespace broma {
void dswndw(std::span<const int> jwleft, std::span<const int> jwbot, std::span<const int> jwrght,
            std::span<const int> jwtop, int& iret);
void dsdatt(int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn,
            int& iret);
void dslwin(std::string_view wname, int& ncurwn, int& iret);
void deplot(int& iret);
void dscolr(int icolr, int& jcolr, int& iret);
void dline(int iwndw, int np, std::span<const float> x, std::span<const float> y, int& iret);
void dsdash(float szdsh, float& size, int& iret);
void dsline(int iltyp, int ilthw, int iwidth, int ilwhw, int& jltyp, int& jlthw, int& jwidth, int& jlwhw, int& iret);
void dsspln(int isltyp, int islstr, int isldir, float slsiz, int islwid, int& jsltyp, int& jslstr, int& jsldir, float& size, int& jslwid, int& iret);
void dsfrnt(int ifcod, float pipsz, int ipipst, int ipipdr, int& jfcod, float& szpip, int& jpipst, int& jpipdr, int& iret);
void dsmrkr(int imark, int imkhw, float szmark, int imkwid, int& jmark, int& jmkhw, float& size, int& jmkwid, int& iret);
void dstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust, int& jtxfn, int& jtxhw, float& size, int& jtxwid, int& jbrdr, int& jrrotn, int& jjust, int& iret);
void dsarrw(float szarrw, float szarrh, int iarwid, int iartyp, float& size, float& sizehd, int& jarwid, int& jartyp, int& iret);
void dsdarr(float szdarw, float szdarh, int idarwd, int idartp, float& size, float& sizehd, int& jdarwd, int& jdartp, int& iret);
void dsbarb(float szbarb, int ibrwid, int ibrtyp, float& size, int& jbrwid, int& jbrtyp, int& iret);
void dshash(float szhsh, int ihwid, int ilwid, float& size, int& jhwid, int& jlwid, int& iret);
void dssky(float szsky, int isktyp, int iskwid, float& size, int& jsktyp, int& jskwid, int& iret);
void dswthr(float szwthr, int iwtwid, float& size, int& jwtwid, int& iret);
void dsptnd(float szptnd, int iptwid, float& size, int& jptwid, int& iret);
void dspwth(float szpwth, int ipwwid, float& size, int& jpwwid, int& iret);
void dsctyp(float szctyp, int ictwid, float& size, int& jctwid, int& iret);
void dsicng(float szicng, int icewid, float& size, int& jcewid, int& iret);
void dsspcl(float szspcl, int ispwid, float& size, int& jspwid, int& iret);
void dsturb(float szturb, int ituwid, float& size, int& jtuwid, int& iret);
void dsfill(float szfil, int iftyp, float& size, int& jtype, int& iret);
void dssmth(int ismtyp, float dens, int ietype, float tensn, int& jsmtyp, float& denspt, int& jetype, float& tension, int& iret);
void dscmbo(float szcmwx, int icmbwd, float& size, int& jcmbwd, int& iret);
void dsrduc(float filter, float& rfilt, int& iret);
void dmark(int iwndw, int np, std::span<const float> x, std::span<const float> y, int& iret);
void dtext(int iwndw, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
           int iyoff, int& iret);
void dtextc(int iwndw, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
            int iyoff, int& iret);
}  // namespace broma
