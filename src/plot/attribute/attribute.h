#pragma once
// Attribute requests of the plotting package. Every request is kept in
// devreq whether or not a device is set; the device layer hears a group
// only when a request changes and differs from what it reported as set
// (devset). After a device or window change gsattr sends them all again.
namespace broma {

// Line type 1..99, type flag 1 or 2, width >= 1, width flag 1 or 2.
void gsline(int iltyp, int ilthw, int iwidth, int ilwhw, int& iret);

// Marker >= 1, flag 1 or 2, size > 0, width >= 1.
void gsmrkr(int imark, int imkhw, float szmark, int imkwid, int& iret);

// Font >= 1, flag 1 or 2, size > 0, width >= 1, border >= 1, rotation mode
// 1 or 2, justification 1..3 (above 9 its last digit).
void gstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust,
            int& iret);

// Smoothing type >= 0 and density >= 0.
void gssmth(int ismtyp, float dens, int& iret);

// Point-reduction filter 0..1.
void gsrduc(float filter, int& iret);

// The values set on the device; with no device zeros and -8.
void gqline(int& iltyp, int& ilthw, int& iwidth, int& iwhw, int& iret);
void gqtext(int& itxfn, int& itxhw, float& sztext, int& itxwid, int& ibrdr, int& irrotn,
            int& ijust, int& iret);
void gqsmth(int& ismtyp, float& dens, int& iret);

// Sizes in N of one marker, one character and one wind barb as set; zeros
// with no device (iret 0 all the same).
void gqsysz(float& szmkx, float& szmky, float& sztxx, float& sztxy, float& szwbx, float& szwby,
            int& iret);

}  // namespace broma
