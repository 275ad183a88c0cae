// Entries of the driver entry set that no driver of this system serves:
// the device layer does this work itself.
#include "driver/active/xwp/hentry.h"

namespace broma {

using hentry_detail::Args;
using hentry_detail::record;

void hinitp(int& iret) {
  if (hcall_hook) record("hinitp", Args());
  iret = 0;
}

void hmark(int np, std::span<const float> x, std::span<const float> y, int& iret) {
  if (hcall_hook) record("hmark", Args() << np << x << y);
  iret = 0;
}

void hmesg(std::string_view messag, int& iret) {
  if (hcall_hook) record("hmesg", Args(), messag);
  iret = 0;
}

void hrline(int np, std::span<const float> x, std::span<const float> y, int& iret) {
  if (hcall_hook) record("hrline", Args() << np << x << y);
  iret = 0;
}

void hsdash(float szdsh, int& iret) {
  if (hcall_hook) record("hsdash", Args() << szdsh);
  iret = 0;
}

void hsfrnt(int mfcod, float pipsz, int mpipst, int mpipdr, int& iret) {
  if (hcall_hook) record("hsfrnt", Args() << mfcod << pipsz << mpipst << mpipdr);
  iret = 0;
}

void hshash(float size, int ihwid, int ilwid, int& iret) {
  if (hcall_hook) record("hshash", Args() << size << ihwid << ilwid);
  iret = 0;
}

void hsline(int mltyp, int mlthw, int mlwid, int mlwhw, int& iret) {
  if (hcall_hook) record("hsline", Args() << mltyp << mlthw << mlwid << mlwhw);
  iret = 0;
}

void hsmark(int imark, int imkhw, float size, int iwidth, int& iret) {
  if (hcall_hook) record("hsmark", Args() << imark << imkhw << size << iwidth);
  iret = 0;
}

void hsmrkr(int imark, float szmark, int& iret) {
  if (hcall_hook) record("hsmrkr", Args() << imark << szmark);
  iret = 0;
}

void hssmth(int ismtyp, float dens, int ietype, float tensn, int& iret) {
  if (hcall_hook) record("hssmth", Args() << ismtyp << dens << ietype << tensn);
  iret = 0;
}

void hsspln(int msltyp, int mslstr, int msldir, float tslsiz, int mslwid, int& iret) {
  if (hcall_hook) record("hsspln", Args() << msltyp << mslstr << msldir << tslsiz << mslwid);
  iret = 0;
}

void hssymb(int isym, int itype, float size, int iwidth, int& iret) {
  if (hcall_hook) record("hssymb", Args() << isym << itype << size << iwidth);
  iret = 0;
}

void hswind(int iwnd, float size, int iwidth, int itype, float hdsiz, int& iret) {
  if (hcall_hook) record("hswind", Args() << iwnd << size << iwidth << itype << hdsiz);
  iret = 0;
}

void hsymb(int isym, int np, std::span<const float> code, std::span<const float> x,
           std::span<const float> y, std::span<const int> ixoff, std::span<const int> iyoff,
           int& iret) {
  if (hcall_hook) record("hsymb", Args() << isym << np << code << x << y << ixoff << iyoff);
  iret = 0;
}

}  // namespace broma
