#pragma once
// Drawing without a window or file: a recorder of the driver entry calls,
// and a device start that gives a name no driver answers to the
// characteristics of the X or PostScript driver.
#include <string>
#include <string_view>
#include <vector>

#include "driver/active/xwp/hentry.h"

namespace broma::test {

// The recording driver while it lives: every entry call is recorded and
// still goes where the device name sends it.
class HRecorder {
 public:
  HRecorder();
  ~HRecorder();
  HRecorder(const HRecorder&) = delete;
  HRecorder& operator=(const HRecorder&) = delete;

  const std::vector<HCall>& calls() const;
  // The calls as text ("hline 2 0 10 0 5"), optionally only those of one entry.
  std::vector<std::string> lines(std::string_view entry = {}) const;
  void clear();
};

enum class DeviceTable { xw, ps };

// Fills devchr with the characteristics of hinit_xw or hinit_ps, the name
// (blank-padded), the bounds and colour count, and the axis directions and
// sizes they imply; curdev blank, unit 1.
void fake_device(std::string_view name, DeviceTable table, int ileft, int ibot, int iright,
                 int itop, int nncolr = 32);

}  // namespace broma::test
