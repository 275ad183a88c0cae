/*
 * Puts the driver's global call record and device characteristics into a known state for a test.
 * HRecorder holds no calls itself: its methods read and clear the one shared record, so two
 * recorders alive together would disturb each other.
 */
#include "support/hrecorder.h"

#include <cstdlib>

#include "common/field.h"
#include "device/device.h"

namespace broma::test {

HRecorder::HRecorder() {
  clear_recorded_calls();
  start_recording();
}

// Stops before clearing, so nothing is left for the next test.
HRecorder::~HRecorder() {
  stop_recording();
  clear_recorded_calls();
}

const std::vector<HCall>& HRecorder::calls() const { return recorded_calls(); }

std::vector<std::string> HRecorder::lines(std::string_view entry) const {
  std::vector<std::string> out;
  for (const HCall& c : recorded_calls())
    if (entry.empty() || c.entry == entry) out.push_back(c.str());
  return out;
}

void HRecorder::clear() { clear_recorded_calls(); }

void fake_device(std::string_view name, DeviceTable table, int ileft, int ibot, int iright,
                 int itop, int nncolr) {
  int iret = 0;
  // Called directly, not through the entry set: the set-up is not one of
  // the calls under test.
  if (table == DeviceTable::xw)
    hinit_xw(iret);
  else
    hinit_ps(iret);
  DevChr& d = devchr;
  fassign(std::span<char>(d.ddev), name);
  d.curdev = blank_devname();
  d.niunit = 1;
  d.ileft = ileft;
  d.ibot = ibot;
  d.iright = iright;
  d.itop = itop;
  d.nncolr = nncolr;
  // One colour turns colcmp off, on the PostScript table only.
  if (table == DeviceTable::ps) d.colcmp = nncolr != 1;
  d.isxoff = d.isyoff = 0;
  d.iswdth = std::abs(iright - ileft);
  d.ishght = std::abs(itop - ibot);
  // Equal bounds count as +1; ibot 600 with itop 0 gives -1 and a height of 600.
  dvwndw.ispanx = iright - ileft >= 0 ? 1 : -1;
  dvwndw.ispany = itop - ibot >= 0 ? 1 : -1;
}

}  // namespace broma::test
