/*
 * Sets and queries line, marker, text, smoothing and point-reduction attributes. A setter stores
 * acceptable values in devreq, then calls the device layer only if a device is set and devset
 * differs from the request; that call updates devset. Without a device the request simply waits in
 * devreq, and gsattr sends it when a device starts. The queries read devset, so they report what
 * the device took and not what was asked for.
 */
#include "plot/attribute/attribute.h"

#include <cmath>

#include "common/field.h"
#include "device/attribute/attribute.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/status.h"

namespace broma {

namespace {

bool no_device() { return fsig(devname_view(devchr.ddev)).empty(); }

// One requested value: whether it is news (valid and not yet asked for),
// stored when valid.
class Request {
 public:
  // An invalid value leaves the stored request alone and raises no error, so callers can pass 0,
  // say, to keep a setting. Returning the object lets one statement check a whole group, and news_
  // stays true once any member has changed.
  template <class T>
  Request& take(T value, T& field, bool valid) {
    if (valid) {
      news_ = news_ || value != field;
      field = value;
    }
    return *this;
  }
  bool news() const { return news_; }

 private:
  bool news_ = false;
};

bool flag(int f) { return f == 1 || f == 2; }

}  // namespace

void gsline(int iltyp, int ilthw, int iwidth, int ilwhw, int& iret) {
  iret = PLOT_OK;
  DevReq& q = devreq;
  DevSet& s = devset;
  Request r;
  r.take(iltyp, q.kltyp, iltyp >= 1 && iltyp <= 99)
      .take(ilthw, q.klthw, flag(ilthw))
      .take(iwidth, q.klwid, iwidth >= 1)
      .take(ilwhw, q.klwhw, flag(ilwhw));
  // Without news the device is not called, even where devset differs from the request.
  if (!r.news() || no_device()) return;
  // A changed request can still match what the device has, for instance when it goes back to a
  // value the device kept.
  if (q.kltyp == s.lltyp && q.klthw == s.llthw && q.klwid == s.llwid && q.klwhw == s.llwhw) return;
  dsline(q.kltyp, q.klthw, q.klwid, q.klwhw, s.lltyp, s.llthw, s.llwid, s.llwhw, iret);
}

void gsmrkr(int imark, int imkhw, float szmark, int imkwid, int& iret) {
  iret = PLOT_OK;
  DevReq& q = devreq;
  DevSet& s = devset;
  Request r;
  r.take(imark, q.kmark, imark >= 1)
      .take(imkhw, q.kmkhw, flag(imkhw))
      .take(szmark, q.rmksz, szmark > 0)
      .take(imkwid, q.kmkwid, imkwid >= 1);
  if (!r.news() || no_device()) return;
  if (q.kmark == s.lmark && q.kmkhw == s.lmkhw && q.rmksz == s.smksz && q.kmkwid == s.lmkwid) return;
  dsmrkr(q.kmark, q.kmkhw, q.rmksz, q.kmkwid, s.lmark, s.lmkhw, s.smksz, s.lmkwid, iret);
}

void gstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust,
            int& iret) {
  iret = PLOT_OK;
  // Only the last digit of a larger code counts: 12 becomes 2, while 20 becomes 0, which fails the
  // range check below and keeps the old justification.
  if (ijust > 9) ijust %= 10;
  DevReq& q = devreq;
  DevSet& s = devset;
  Request r;
  r.take(itxfn, q.ktxfn, itxfn >= 1)
      .take(itxhw, q.ktxhw, flag(itxhw))
      .take(sztext, q.rtxsz, sztext > 0)
      .take(itxwid, q.ktxwid, itxwid >= 1)
      .take(ibrdr, q.kbrdr, ibrdr >= 1)
      .take(irrotn, q.krrotn, flag(irrotn))
      .take(ijust, q.kjust, ijust >= 1 && ijust <= 3);
  if (!r.news() || no_device()) return;
  if (q.ktxfn == s.ltxfn && q.ktxhw == s.ltxhw && q.rtxsz == s.stxsz && q.ktxwid == s.ltxwid &&
      q.kbrdr == s.lbrdr && q.krrotn == s.lrrotn && q.kjust == s.ljust)
    return;
  dstext(q.ktxfn, q.ktxhw, q.rtxsz, q.ktxwid, q.kbrdr, q.krrotn, q.kjust, s.ltxfn, s.ltxhw, s.stxsz,
         s.ltxwid, s.lbrdr, s.lrrotn, s.ljust, iret);
}

void gssmth(int ismtyp, float dens, int& iret) {
  iret = PLOT_OK;
  DevReq& q = devreq;
  DevSet& s = devset;
  // This compares the raw arguments, so a negative one gets past here, is not stored, and leaves
  // the devset comparison to decide. ketype and rtensn have no argument and go out as last
  // requested.
  if (ismtyp == q.ksmtyp && dens == q.rdens) return;
  if (ismtyp >= 0) q.ksmtyp = ismtyp;
  if (dens >= 0) q.rdens = dens;
  if (no_device()) return;
  if (q.ksmtyp == s.lsmtyp && q.rdens == s.sdens) return;
  dssmth(q.ksmtyp, q.rdens, q.ketype, q.rtensn, s.lsmtyp, s.sdens, s.letype, s.stensn, iret);
}

void gsrduc(float filter, int& iret) {
  iret = PLOT_OK;
  DevReq& q = devreq;
  if (filter == q.rrfilt) return;
  // A filter outside 0 to 1 is ignored, and the old request is still compared with what the device
  // has.
  if (filter >= 0 && filter <= 1) q.rrfilt = filter;
  if (no_device() || q.rrfilt == devset.srfilt) return;
  dsrduc(q.rrfilt, devset.srfilt, iret);
}

void gqline(int& iltyp, int& ilthw, int& iwidth, int& iwhw, int& iret) {
  iret = PLOT_OK;
  const DevSet& s = devset;
  // Without a device devset may hold values from an earlier one, so zeros and -8 are returned
  // instead.
  if (no_device()) {
    iltyp = ilthw = iwidth = iwhw = 0;
    iret = PLOT_NO_DEVICE;
    return;
  }
  iltyp = s.lltyp;
  ilthw = s.llthw;
  iwidth = s.llwid;
  iwhw = s.llwhw;
}

void gqtext(int& itxfn, int& itxhw, float& sztext, int& itxwid, int& ibrdr, int& irrotn,
            int& ijust, int& iret) {
  iret = PLOT_OK;
  const DevSet& s = devset;
  if (no_device()) {
    itxfn = itxhw = itxwid = ibrdr = irrotn = ijust = 0;
    sztext = 0;
    iret = PLOT_NO_DEVICE;
    return;
  }
  itxfn = s.ltxfn;
  itxhw = s.ltxhw;
  sztext = s.stxsz;
  itxwid = s.ltxwid;
  ibrdr = s.lbrdr;
  irrotn = s.lrrotn;
  ijust = s.ljust;
}

void gqsmth(int& ismtyp, float& dens, int& iret) {
  iret = PLOT_OK;
  if (no_device()) {
    ismtyp = 0;
    dens = 0;
    iret = PLOT_NO_DEVICE;
    return;
  }
  ismtyp = devset.lsmtyp;
  dens = devset.sdens;
}

void gqsysz(float& szmkx, float& szmky, float& sztxx, float& sztxy, float& szwbx, float& szwby,
            int& iret) {
  iret = PLOT_OK;
  szmkx = szmky = sztxx = sztxy = szwbx = szwby = 0;
  // andx1 is the number of device units per unit of N, negative when device x runs backwards,
  // hence the absolute value. This x scale serves for heights too.
  const float ax = std::fabs(nxydef.andx1);
  // Without the coordinate chain there is no N scale to divide by.
  if (no_device() || !(ax > 0)) return;
  const DevSet& s = devset;
  // Set size times the device's base scale gives device units, and dividing by ax gives N. With
  // smksz 1, bscalm 2 and andx1 700, a marker is 7 * 1 * 2 / 700 = 0.02 wide and high. Text takes
  // 7 units across and 9 up, so the same numbers give about 0.02 by 0.026.
  szmkx = szmky = 7.0f * s.smksz * devchr.bscalm / ax;
  sztxx = 7.0f * s.stxsz * devchr.bscalc / ax;
  sztxy = 9.0f * s.stxsz * devchr.bscalc / ax;
  szwbx = szwby = s.swbsz * devchr.bscalb / ax;
}

}  // namespace broma
