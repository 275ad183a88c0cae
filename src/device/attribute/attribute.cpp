/*
 * Merges requested drawing attributes with the set held in devact, stores the merged set and
 * reports it through the output arguments. The plain setters store first and then copy devact out,
 * while dsline, dsmrkr and dstext resolve everything in the outputs and store last; dsline and
 * dsmrkr need the old values until then to decide what the driver must hear. dsline also builds
 * the software dash state in dvwndw from the patterns that dinit puts in devchr.lpat, and dstext
 * keeps devchr.txsize in step.
 */
#include "device/attribute/attribute.h"

#include "device/device.h"
#include "device/device_detail.h"
#include "driver/active/ps/ps.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

using device_detail::keep_status;
using device_detail::on_vg;

namespace {

// A hardware-flag request against the device's capability.
int hw_flag(int request, int active, int capability) {
  // A hardware request on a device without the capability falls back to software instead of
  // failing. A flag other than 1 or 2 keeps the active one.
  if (request == kSoftware) return kSoftware;
  if (request == kHardware) return capability == 1 ? kHardware : kSoftware;
  return active;
}

// The caller supplies the acceptance test, because the limits differ: some attributes accept 0,
// others need a positive or merely a non-zero value. A refused request changes nothing, so a
// caller can read the active value by passing an unacceptable one.
template <class T>
void take_if(bool ok, T request, T& active) {
  if (ok) active = request;
}

// The dash state of a software line type: the units digit picks the
// pattern, the higher digits stretch it.
void build_dash_state(int ltyp) {
  // Needs ltyp in 1..99, which dsline ensures by turning larger software types into 1 first.
  // Multiples of 10 select pattern row 0.
  DvWndw& w = dvwndw;
  const auto& pat = devchr.lpat[static_cast<std::size_t>(ltyp % 10)];
  const int t = ltyp / 10;
  // Tens digit 0 or 2 keeps the pattern length, 1 halves it, and from 3 on it grows by one per
  // step. Type 32 takes row 2, {2, 3}, with factor 2, giving lengths 4 and 6 before lpscal is
  // applied.
  const float f = t >= 2 ? static_cast<float>(t - 1) : t == 1 ? 0.5f : 1.0f;
  const float scale = static_cast<float>(devchr.lpscal);
  int last = 0;
  for (int i = 0; i < kPatternLen; ++i) {
    const float v = scale * (static_cast<float>(pat[static_cast<std::size_t>(i)]) * f);
    w.actpat[static_cast<std::size_t>(i)] = v;
    if (v != 0.0f) last = i + 1;
  }
  // The segment count runs to the last non-zero entry, so trailing zeros in a row are mere
  // padding. A row of zeros only would leave the previous count standing.
  if (last > 0) w.nseg = last;
  w.rmlen = w.actpat[0];
  // The sign of the first entry decides how the pattern starts: positive sets lnflg and uses the
  // full length, otherwise dtflg is set and rmlen becomes half the magnitude. A first entry of -3
  // at scale 1 gives 1.5.
  w.lnflg = w.rmlen > 0.0f;
  w.dtflg = !w.lnflg;
  if (w.dtflg) w.rmlen = -0.5f * w.actpat[0];
  w.mseg = 1;
}

// Software font codes: fonts 1 and 2 (built in) and 3 (Hershey) have only
// the styles 0 and 2; font 4 keeps its style.
int software_font(int units, int style) {
  // Style 3 with font 1 becomes 21, whereas style 3 with font 4 stays 34.
  if (units != 4) {
    if (style == 1) style = 0;
    if (style == 3) style = 2;
  }
  return style * 10 + units;
}

// Unknown font digits fall back to font 1: code 15 becomes font 1 with style 1 reduced to 0, so
// the result is 1. Mapping a result again leaves it unchanged.
int map_software_request(int code) {
  const int u = code % 10;
  return software_font(u == 2 || u == 3 || u == 4 ? u : 1, code / 10);
}

// Used when hardware text is requested but the device has none. The digits mean other fonts here
// than in a software request: 2 goes to font 3 and 3 to font 4, so 12 becomes 3 and 13 becomes 14.
int map_hardware_request(int code) {
  const int u = code % 10;
  return software_font(u == 2 ? 3 : u == 3 ? 4 : 1, code / 10);
}

// Setters of the symbol family: a size and a width, told to "VG" only.
struct SymbolAttr {
  // Member pointers let one function serve the whole family; each table entry names the devact
  // fields it owns.
  float DevAct::*size;
  int DevAct::*width;
  int vg_symbol;  // hssymb number
};

// Size and width are judged separately, so one may change while the other is kept. The driver gets
// the merged values, not the raw request.
void set_symbol(const SymbolAttr& a, float sz, int wid, float& size, int& jwid, int& iret) {
  iret = 0;
  take_if(sz > 0, sz, devact.*a.size);
  take_if(wid > 0, wid, devact.*a.width);
  size = devact.*a.size;
  jwid = devact.*a.width;
  if (on_vg()) hssymb(a.vg_symbol, 0, size, jwid, iret);
}

// Number 6 is absent from this table because dssky sends it itself, along with a type that these
// symbols lack.
constexpr SymbolAttr kWeather{&DevAct::twtrsz, &DevAct::mwtwid, 1};
constexpr SymbolAttr kCloudType{&DevAct::tctsz, &DevAct::mctwid, 2};
constexpr SymbolAttr kIcing{&DevAct::tcersz, &DevAct::mcewid, 3};
constexpr SymbolAttr kTendency{&DevAct::tptnsz, &DevAct::mptwid, 4};
constexpr SymbolAttr kPastWeather{&DevAct::tpwtsz, &DevAct::mpwwid, 5};
constexpr SymbolAttr kSpecial{&DevAct::tsprsz, &DevAct::mspwid, 7};
constexpr SymbolAttr kTurbulence{&DevAct::ttursz, &DevAct::mtuwid, 8};
constexpr SymbolAttr kCombination{&DevAct::tcsysz, &DevAct::mcsywd, 9};

// Arrow-like setters: size, head size, width and type, told to "VG" only.
struct WindAttr {
  float DevAct::*size;
  float DevAct::*head;
  int DevAct::*width;
  int DevAct::*type;
  // Kind 1 belongs to dsbarb, which calls hswind directly.
  int vg_kind;  // hswind number
};

constexpr WindAttr kArrow{&DevAct::twasz, &DevAct::twahsz, &DevAct::marwid, &DevAct::martyp, 2};
constexpr WindAttr kDirArrow{&DevAct::twdasz, &DevAct::tdahsz, &DevAct::mdarwd, &DevAct::mdartp,
                             3};

// Each of the four values is accepted or refused on its own. Note that hswind takes the head size
// last, after width and type.
void set_wind(const WindAttr& a, float sz, float hd, int wid, int typ, float& size, float& sizehd,
              int& jwid, int& jtyp, int& iret) {
  iret = 0;
  DevAct& d = devact;
  take_if(sz > 0, sz, d.*a.size);
  take_if(hd > 0, hd, d.*a.head);
  take_if(wid > 0, wid, d.*a.width);
  take_if(typ > 0, typ, d.*a.type);
  size = d.*a.size;
  sizehd = d.*a.head;
  jwid = d.*a.width;
  jtyp = d.*a.type;
  if (on_vg()) hswind(a.vg_kind, size, jwid, jtyp, sizehd, iret);
}

}  // namespace

// Works in a fixed order: resolve type and flags, settle the type with the driver or the dash
// state, settle the width, then store. The comparisons use devact as the previous state, so
// storing earlier would hide the changes they look for.
void dsline(int iltyp, int ilthw, int iwidth, int ilwhw, int& jltyp, int& jlthw, int& jwidth,
            int& jlwhw, int& iret) {
  iret = 0;
  DevAct& d = devact;
  bool changed = false;
  jltyp = d.mltyp;
  jwidth = d.mlwid;
  if (iltyp >= 1) {
    changed = iltyp != d.mltyp;
    jltyp = iltyp;
  }
  jlthw = hw_flag(ilthw, d.mlthw, devchr.nlthw);
  int ier = 0;
  // Leaving hardware types: the driver goes back to solid and the layer
  // rebuilds its own pattern.
  if (jlthw == kSoftware && d.mlthw == kHardware) {
    hsltyp(1, ier);
    keep_status(iret, ier);
    // Forces a rebuild even if the type number is the same, since the dash state may not match a
    // type that was set while the driver drew the lines.
    changed = true;
  }
  if (iwidth > 0) jwidth = iwidth;
  jlwhw = hw_flag(ilwhw, d.mlwhw, devchr.nwdhw);

  if (jlthw == kSoftware) {
    // The limit applies to software types only; a hardware type goes to the driver with its number
    // unchanged.
    if (jltyp > 99) jltyp = 1;
    // An unchanged software type skips the rebuild, so the dash state already in dvwndw is left as
    // it is.
    if (changed) build_dash_state(jltyp);
  } else if (jlthw == kHardware && (jltyp != d.mltyp || jlthw != d.mlthw)) {
    hsltyp(jltyp, ier);
    keep_status(iret, ier);
  }

  if (jlwhw == kHardware) {
    // Either a new width or a switch from software to hardware makes the driver's width stale;
    // otherwise nothing is sent.
    if (jwidth != d.mlwid || jlwhw != d.mlwhw) {
      hslwid(jwidth, ier);
      keep_status(iret, ier);
    }
  } else if (d.mlwhw == kHardware) {
    // On leaving hardware widths the driver is put back to width 1. The requested width is still
    // kept in jwidth and stored.
    hslwid(1, ier);
    keep_status(iret, ier);
  }

  d.mltyp = jltyp;
  d.mlthw = jlthw;
  d.mlwid = jwidth;
  d.mlwhw = jlwhw;
  // This report is sent on every call while on_vg holds, whether or not a value changed.
  if (on_vg()) {
    hsline(jltyp, jlthw, jwidth, jlwhw, ier);
    keep_status(iret, ier);
  }
}

// Resolves the request against the active marker before storing anything, because the hardware
// branch compares both sets. Switching to hardware counts as a change even if marker, size and
// width are the same.
void dsmrkr(int imark, int imkhw, float szmark, int imkwid, int& jmark, int& jmkhw, float& size,
            int& jmkwid, int& iret) {
  iret = 0;
  DevAct& d = devact;
  jmark = d.mmark;
  size = d.tmksz;
  jmkwid = d.mmkwid;
  if (imark > 0) jmark = imark > 22 ? 1 : imark;
  if (szmark > 0) size = szmark;
  if (imkwid > 0) jmkwid = imkwid;
  jmkhw = hw_flag(imkhw, d.mmkhw, devchr.nmkhw);
  int ier = 0;
  if (jmkhw == kHardware &&
      (jmark != d.mmark || jmkhw != d.mmkhw || jmkwid != d.mmkwid || size != d.tmksz)) {
    hsmrkr(jmark, size, ier);
    keep_status(iret, ier);
  }
  d.mmark = jmark;
  d.mmkhw = jmkhw;
  d.tmksz = size;
  d.mmkwid = jmkwid;
  if (on_vg()) {
    hsmark(jmark, jmkhw, size, jmkwid, ier);
    keep_status(iret, ier);
  }
}

// The flag decides how the font code is read, so it is resolved together with the code; the
// remaining values are independent. Only the hardware path or on_vg leads to a driver call.
void dstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust,
            int& jtxfn, int& jtxhw, float& size, int& jtxwid, int& jbrdr, int& jrrotn, int& jjust,
            int& iret) {
  iret = 0;
  DevAct& d = devact;
  jtxfn = itxfn > 0 ? itxfn : d.mtxfn;
  if (itxhw == kSoftware) {
    jtxhw = kSoftware;
    jtxfn = map_software_request(jtxfn);
  } else if (itxhw == kHardware) {
    if (devchr.ntxhw == 1) {
      jtxhw = kHardware;
    } else {
      jtxhw = kSoftware;
      jtxfn = map_hardware_request(jtxfn);
    }
  } else {
    // Without a valid flag request the active flag stays and the font code is taken as given, with
    // no mapping.
    jtxhw = d.mtxhw;
  }
  size = sztext > 0 ? sztext : d.ttxsz;
  jtxwid = itxwid > 0 ? itxwid : d.mtxwid;
  jbrdr = ibrdr > 0 ? ibrdr : d.mbrdr;
  jrrotn = irrotn > 0 ? irrotn : d.mrrotn;
  jjust = ijust > 0 ? ijust : d.mjust;

  // Set before the driver is asked, so software text, which may skip the call below, still has a
  // current size.
  devchr.txsize = size;
  if (jtxhw == kHardware || on_vg()) {
    // A device that does not answer leaves the requested size in effect.
    float actual = size;
    hstext(jtxfn, jtxhw, size, jtxwid, jbrdr, jrrotn, jjust, actual, iret);
    devchr.txsize = actual;
  }
  d.mtxfn = jtxfn;
  d.mtxhw = jtxhw;
  // Keeps the requested size, while devchr.txsize holds the size the driver reported; the two can
  // differ.
  d.ttxsz = size;
  d.mtxwid = jtxwid;
  d.mbrdr = jbrdr;
  d.mrrotn = jrrotn;
  d.mjust = jjust;
}

// Type, density and tension accept 0 as a real value, so a negative number is needed to keep the
// active one. The end type must be positive.
void dssmth(int ismtyp, float dens, int ietype, float tensn, int& jsmtyp, float& denspt,
            int& jetype, float& tension, int& iret) {
  iret = 0;
  DevAct& d = devact;
  take_if(ismtyp >= 0, ismtyp, d.msmtyp);
  take_if(dens >= 0, dens, d.tdens);
  take_if(ietype > 0, ietype, d.metype);
  take_if(tensn >= 0, tensn, d.ttensn);
  jsmtyp = d.msmtyp;
  denspt = d.tdens;
  jetype = d.metype;
  tension = d.ttensn;
  if (on_vg()) hssmth(jsmtyp, denspt, jetype, tension, iret);
}

// The filter is kept within the layer; no driver call is made.
void dsrduc(float filter, float& rfilt, int& iret) {
  iret = 0;
  take_if(filter >= 0, filter, devact.trfilt);
  rfilt = devact.trfilt;
}

void dsfill(float szfil, int iftyp, float& size, int& jtype, int& iret) {
  iret = 0;
  take_if(szfil > 0, szfil, devact.tfilsz);
  take_if(iftyp > 0, iftyp, devact.mfltyp);
  size = devact.tfilsz;
  jtype = devact.mfltyp;
  // The driver's status ends in this local, so iret stays 0 whatever hsfill reports.
  int ier = 0;
  hsfill(size, jtype, ier);
}

void dsdash(float szdsh, float& size, int& iret) {
  iret = 0;
  take_if(szdsh > 0, szdsh, devact.tszdsh);
  size = devact.tszdsh;
  if (on_vg()) hsdash(size, iret);
}

void dshash(float szhsh, int ihwid, int ilwid, float& size, int& jhwid, int& jlwid, int& iret) {
  iret = 0;
  DevAct& d = devact;
  take_if(szhsh > 0, szhsh, d.thshsz);
  take_if(ihwid > 0, ihwid, d.mhwid);
  take_if(ilwid > 0, ilwid, d.mlwidh);
  size = d.thshsz;
  jhwid = d.mhwid;
  jlwid = d.mlwidh;
  if (on_vg()) hshash(size, jhwid, jlwid, iret);
}

void dsfrnt(int ifcod, float pipsz, int ipipst, int ipipdr, int& jfcod, float& szpip,
            int& jpipst, int& jpipdr, int& iret) {
  iret = 0;
  DevAct& d = devact;
  take_if(ifcod >= 0, ifcod, d.mfcod);
  take_if(pipsz > 0, pipsz, d.tpipsz);
  take_if(ipipst > 0, ipipst, d.mpipst);
  // The direction may be negative, so only 0 means keep; the front code, in contrast, accepts 0.
  take_if(ipipdr != 0, ipipdr, d.mpipdr);
  jfcod = d.mfcod;
  szpip = d.tpipsz;
  jpipst = d.mpipst;
  jpipdr = d.mpipdr;
  if (on_vg()) hsfrnt(jfcod, szpip, jpipst, jpipdr, iret);
}

void dsspln(int isltyp, int islstr, int isldir, float slsiz, int islwid, int& jsltyp,
            int& jslstr, int& jsldir, float& size, int& jslwid, int& iret) {
  iret = 0;
  DevAct& d = devact;
  take_if(isltyp > 0, isltyp, d.msltyp);
  take_if(islstr > 0, islstr, d.mslstr);
  // As with fronts, the sign is part of the direction and 0 keeps the active one.
  take_if(isldir != 0, isldir, d.msldir);
  take_if(slsiz > 0, slsiz, d.tslsiz);
  take_if(islwid > 0, islwid, d.mslwid);
  jsltyp = d.msltyp;
  jslstr = d.mslstr;
  jsldir = d.msldir;
  size = d.tslsiz;
  jslwid = d.mslwid;
  if (on_vg()) hsspln(jsltyp, jslstr, jsldir, size, jslwid, iret);
}

void dsarrw(float szarrw, float szarrh, int iarwid, int iartyp, float& size, float& sizehd,
            int& jarwid, int& jartyp, int& iret) {
  set_wind(kArrow, szarrw, szarrh, iarwid, iartyp, size, sizehd, jarwid, jartyp, iret);
}

void dsdarr(float szdarw, float szdarh, int idarwd, int idartp, float& size, float& sizehd,
            int& jdarwd, int& jdartp, int& iret) {
  set_wind(kDirArrow, szdarw, szdarh, idarwd, idartp, size, sizehd, jdarwd, jdartp, iret);
}

void dsbarb(float szbarb, int ibrwid, int ibrtyp, float& size, int& jbrwid, int& jbrtyp,
            int& iret) {
  iret = 0;
  DevAct& d = devact;
  take_if(szbarb > 0, szbarb, d.twbsz);
  take_if(ibrwid > 0, ibrwid, d.mbrwid);
  take_if(ibrtyp > 0, ibrtyp, d.mbrtyp);
  size = d.twbsz;
  jbrwid = d.mbrwid;
  jbrtyp = d.mbrtyp;
  // Kind 1 has no head size of its own, so 0 fills that argument.
  if (on_vg()) hswind(1, size, jbrwid, jbrtyp, 0.0f, iret);
}

void dssky(float szsky, int isktyp, int iskwid, float& size, int& jsktyp, int& jskwid, int& iret) {
  iret = 0;
  DevAct& d = devact;
  take_if(szsky > 0, szsky, d.tskysz);
  // Anything but 1 or 2 keeps the active type instead of being clamped.
  take_if(isktyp == 1 || isktyp == 2, isktyp, d.msktyp);
  take_if(iskwid > 0, iskwid, d.mskwid);
  size = d.tskysz;
  jsktyp = d.msktyp;
  jskwid = d.mskwid;
  // The type travels in the argument that set_symbol fills with 0.
  if (on_vg()) hssymb(6, jsktyp, size, jskwid, iret);
}

void dswthr(float sz, int w, float& size, int& jw, int& iret) { set_symbol(kWeather, sz, w, size, jw, iret); }
void dsctyp(float sz, int w, float& size, int& jw, int& iret) { set_symbol(kCloudType, sz, w, size, jw, iret); }
void dsicng(float sz, int w, float& size, int& jw, int& iret) { set_symbol(kIcing, sz, w, size, jw, iret); }
void dsptnd(float sz, int w, float& size, int& jw, int& iret) { set_symbol(kTendency, sz, w, size, jw, iret); }
void dspwth(float sz, int w, float& size, int& jw, int& iret) { set_symbol(kPastWeather, sz, w, size, jw, iret); }
void dsspcl(float sz, int w, float& size, int& jw, int& iret) { set_symbol(kSpecial, sz, w, size, jw, iret); }
void dsturb(float sz, int w, float& size, int& jw, int& iret) { set_symbol(kTurbulence, sz, w, size, jw, iret); }
void dscmbo(float sz, int w, float& size, int& jw, int& iret) { set_symbol(kCombination, sz, w, size, jw, iret); }

}  // namespace broma
