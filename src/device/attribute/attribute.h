#pragma once
// Attribute setters of the device layer. Each takes the requested values
// and returns the complete set now active in devact: a request that is not
// acceptable keeps the active value. The driver hears only what it draws
// itself; for line types and text the layer prepares its own emulation
// (the dash state in dvwndw, the software font codes). iret is 0 unless a
// driver call sets it.
namespace broma {

// Hardware flags: 1 the layer draws, 2 the driver draws.
inline constexpr int kSoftware = 1;
inline constexpr int kHardware = 2;

// Line type (>= 1), type flag, width (> 0), width flag.
void dsline(int iltyp, int ilthw, int iwidth, int ilwhw, int& jltyp, int& jlthw, int& jwidth,
            int& jlwhw, int& iret);
// Marker (> 0; above 22 becomes 1), flag, size (> 0), width (> 0).
void dsmrkr(int imark, int imkhw, float szmark, int imkwid, int& jmark, int& jmkhw, float& size,
            int& jmkwid, int& iret);
// Font code (style in the tens digit, font in the units), flag, size, width,
// border code, rotation reference, justification (each > 0). Software
// requests map onto the stroke fonts 1 to 4; devchr.txsize follows.
void dstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust,
            int& jtxfn, int& jtxhw, float& size, int& jtxwid, int& jbrdr, int& jrrotn, int& jjust,
            int& iret);
// Smoothing type (>= 0), density (>= 0), end type (> 0), tension (>= 0).
void dssmth(int ismtyp, float dens, int ietype, float tensn, int& jsmtyp, float& denspt,
            int& jetype, float& tension, int& iret);
// Point-reduction filter (>= 0; 0 switches reduction off).
void dsrduc(float filter, float& rfilt, int& iret);
// Fill size and type (each > 0); the driver's fill entry hears every call.
void dsfill(float szfil, int iftyp, float& size, int& jtype, int& iret);
void dsdash(float szdsh, float& size, int& iret);
void dshash(float szhsh, int ihwid, int ilwid, float& size, int& jhwid, int& jlwid, int& iret);
// Front code (>= 0), pip size (> 0), pip stroke (> 0), pip direction (non-zero).
void dsfrnt(int ifcod, float pipsz, int ipipst, int ipipdr, int& jfcod, float& szpip,
            int& jpipst, int& jpipdr, int& iret);
void dsspln(int isltyp, int islstr, int isldir, float slsiz, int islwid, int& jsltyp,
            int& jslstr, int& jsldir, float& size, int& jslwid, int& iret);
void dsarrw(float szarrw, float szarrh, int iarwid, int iartyp, float& size, float& sizehd,
            int& jarwid, int& jartyp, int& iret);
void dsbarb(float szbarb, int ibrwid, int ibrtyp, float& size, int& jbrwid, int& jbrtyp,
            int& iret);
void dsdarr(float szdarw, float szdarh, int idarwd, int idartp, float& size, float& sizehd,
            int& jdarwd, int& jdartp, int& iret);
// Sky-cover type 1 or 2.
void dssky(float szsky, int isktyp, int iskwid, float& size, int& jsktyp, int& jskwid, int& iret);
void dswthr(float szwthr, int iwtwid, float& size, int& jwtwid, int& iret);
void dsctyp(float szctyp, int ictwid, float& size, int& jctwid, int& iret);
void dsicng(float szicng, int icewid, float& size, int& jcewid, int& iret);
void dsptnd(float szptnd, int iptwid, float& size, int& jptwid, int& iret);
void dspwth(float szpwth, int ipwwid, float& size, int& jpwwid, int& iret);
void dsspcl(float szspcl, int ispwid, float& size, int& jspwid, int& iret);
void dsturb(float szturb, int ituwid, float& size, int& jtuwid, int& iret);
void dscmbo(float szcmwx, int icmbwd, float& size, int& jcmbwd, int& iret);

}  // namespace broma
