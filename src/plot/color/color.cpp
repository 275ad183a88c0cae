/*
 * Keeps two colours in step: the one the caller asked for, in devreq, and the one the device will
 * draw with, in devset. Only gscolr works out a mapping between them; the colour-table calls go
 * straight to the device layer and return its status.
 */
#include "plot/color/color.h"

#include "common/field.h"
#include "device/color/color.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/status.h"

namespace broma {

namespace {
bool no_device() { return fsig(devname_view(devchr.ddev)).empty(); }
}  // namespace

void gscolr(int icolr, int& iret) {
  iret = PLOT_OK;
  DevReq& q = devreq;
  DevSet& s = devset;
  if (icolr != q.kcolr) {
    if (icolr == s.lcolr) {
      q.kcolr = icolr;
    } else if (icolr > 0) {
      q.kcolr = icolr;
      if (!no_device()) {
        if (icolr == kBackgroundColour) {
          s.lcolr = kBackgroundColour;
        } else if (devchr.nncolr > 0) {
          // Colours wrap from 1 to nncolr, never to 0: with 32 colours, 33 gives 1, while 64
          // leaves remainder 0 and so becomes 32.
          s.lcolr = icolr % devchr.nncolr;
          if (s.lcolr == 0) s.lcolr = devchr.nncolr;
        }
      }
    }
  }
  // The second pair is copied on every path, even for a repeated or ignored request.
  q.kcolr2 = q.kcolr;
  s.lcolr2 = s.lcolr;
}

void gscnam(int icolr, std::string_view color, int& iret) { dscnam(icolr, color, iret); }

void gqncol(int& ncolr, int& iret) {
  if (no_device()) {
    ncolr = 0;
    iret = PLOT_NO_DEVICE;
    return;
  }
  ncolr = devchr.nncolr;
  iret = PLOT_OK;
}

void gscint(int& iret) { dscint(iret); }

void gscrgb(int icolr, int ired, int igreen, int iblue, int& iret) {
  dscrgb(icolr, ired, igreen, iblue, iret);
}

void gqcomp(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
            std::span<char> xname, int& iret) {
  dqcomp(icolr, color, ired, igreen, iblue, xname, iret);
}

}  // namespace broma
