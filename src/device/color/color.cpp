/*
 * Checks colour selections against the active colour in devact before the driver hears them, and
 * passes table setup, definitions and queries on. dscint and dscolr share that remembered colour.
 */
#include "device/color/color.h"
#include "device/device.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

void dscolr(int icolr, int& jcolr, int& iret) {
  iret = 0;
  DevAct& d = devact;
  jcolr = d.mcolr;
  // Before a device there is nothing to wrap round.
  if (devchr.nncolr <= 0) return;
  if (icolr == kBackgroundColour) {
    jcolr = kBackgroundColour;
  } else if (icolr < 1) {
    return;
  } else {
    // With 32 colours, 33 becomes 1, while 64 leaves remainder 0 and so becomes 32.
    jcolr = icolr % devchr.nncolr;
    if (jcolr == 0) jcolr = devchr.nncolr;
  }
  if (jcolr == d.mcolr) return;
  hscolr(jcolr, iret);
  d.mcolr = jcolr;
  d.mcolr2 = jcolr;
}

void dscint(int& iret) {
  iret = 0;
  hscint(iret);
  // No selection resolves to 0, so the next one always differs from the active colour.
  devact.mcolr = 0;
}

void dscnam(int icolr, std::string_view color, int& iret) { hscnam(icolr, color, iret); }

void dscrgb(int icolr, int ired, int igreen, int iblue, int& iret) {
  iret = 0;
  if (!devchr.colcmp) return;
  if (icolr <= devchr.nncolr || icolr == kBackgroundColour)
    hscrgb(icolr, ired, igreen, iblue, iret);
  else
    iret = DEV_COLOUR_BEYOND;
}

void dqcomp(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
            std::span<char> xname, int& iret) {
  iret = 0;
  hqcomp(icolr, color, ired, igreen, iblue, xname, iret);
}

}  // namespace broma
