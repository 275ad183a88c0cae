// Entries of the driver entry set that no driver of this system serves:
// the device layer does this work itself.
#include "driver/active/xwp/hentry.h"

namespace broma {

// The pattern shared by the entries below: iret is set to 0 first, then the driver's function is
// called if its pointer is set. A null pointer therefore means success with nothing done, while a
// function that is present receives iret by reference and can replace the 0.
void hinitp(int& iret) {
  iret = 0;
  if (auto f = entry_driver().initp) f(iret);
}

// np is handed on beside the spans without being compared with their lengths, so the caller must
// keep them consistent.
void hmark(int np, std::span<const float> x, std::span<const float> y, int& iret) {
  iret = 0;
  if (auto f = entry_driver().mark) f(np, x, y, iret);
}

void hmesg(std::string_view messag, int& iret) {
  iret = 0;
  if (auto f = entry_driver().mesg) f(messag, iret);
}

void hrline(int np, std::span<const float> x, std::span<const float> y, int& iret) {
  iret = 0;
  if (auto f = entry_driver().rline) f(np, x, y, iret);
}

// The setters keep no copy of their values. Without a driver function the setting is dropped, and
// the caller still sees 0.
void hsdash(float szdsh, int& iret) {
  iret = 0;
  if (auto f = entry_driver().sdash) f(szdsh, iret);
}

void hsfrnt(int mfcod, float pipsz, int mpipst, int mpipdr, int& iret) {
  iret = 0;
  if (auto f = entry_driver().sfrnt) f(mfcod, pipsz, mpipst, mpipdr, iret);
}

void hshash(float size, int ihwid, int ilwid, int& iret) {
  iret = 0;
  if (auto f = entry_driver().shash) f(size, ihwid, ilwid, iret);
}

void hsline(int mltyp, int mlthw, int mlwid, int mlwhw, int& iret) {
  iret = 0;
  if (auto f = entry_driver().sline) f(mltyp, mlthw, mlwid, mlwhw, iret);
}

void hsmark(int imark, int imkhw, float size, int iwidth, int& iret) {
  iret = 0;
  if (auto f = entry_driver().smark) f(imark, imkhw, size, iwidth, iret);
}

void hsmrkr(int imark, float szmark, int& iret) {
  iret = 0;
  if (auto f = entry_driver().smrkr) f(imark, szmark, iret);
}

void hssmth(int ismtyp, float dens, int ietype, float tensn, int& iret) {
  iret = 0;
  if (auto f = entry_driver().ssmth) f(ismtyp, dens, ietype, tensn, iret);
}

void hsspln(int msltyp, int mslstr, int msldir, float tslsiz, int mslwid, int& iret) {
  iret = 0;
  if (auto f = entry_driver().sspln) f(msltyp, mslstr, msldir, tslsiz, mslwid, iret);
}

void hssymb(int isym, int itype, float size, int iwidth, int& iret) {
  iret = 0;
  if (auto f = entry_driver().ssymb) f(isym, itype, size, iwidth, iret);
}

void hswind(int iwnd, float size, int iwidth, int itype, float hdsiz, int& iret) {
  iret = 0;
  if (auto f = entry_driver().swind) f(iwnd, size, iwidth, itype, hdsiz, iret);
}

// The arguments go through in the order received. The spans are views, so the caller's arrays must
// stay alive for the duration of the call.
void hsymb(int isym, int np, std::span<const float> code, std::span<const float> x,
           std::span<const float> y, std::span<const int> ixoff, std::span<const int> iyoff,
           int& iret) {
  iret = 0;
  if (auto f = entry_driver().symb) f(isym, np, code, x, y, ixoff, iyoff, iret);
}

}  // namespace broma
