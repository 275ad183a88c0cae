#pragma once
// Device-layer tests: the shipped tables and fonts loaded by dinit, a
// device with a driver's characteristics under a name no driver answers
// to, every clip window the whole device, and the entry calls recorded.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/attribute/attribute.h"
#include "device/access/access.h"
#include "device/device.h"
#include "device/window/window.h"
#include "driver/active/gn/text_state.h"
#include "driver/active/xwp/hentry.h"
#include "support/hrecorder.h"
#include "support/test_util.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/cv/cv.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

namespace broma::test {

using Points = std::vector<std::pair<int, int>>;

class DeviceLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();  // the recording stays on
    capture_stdout([] { dinit(); });
    device("TEST", DeviceTable::xw, 0, 0, 1000, 1000);
    rec.clear();
  }
  void TearDown() override { reset(); }
  static void reset() {
    reset_device_state();
    reset_cv_state();
    reset_ctb_state();
    reset_er_state();
    reset_fl_state();
    reset_text_state();
  }

  // A device with a driver's table, every clip window its bounds, window 1 current.
  void device(const char* name, DeviceTable table, int l, int b, int r, int t, int ncolr = 32) {
    fake_device(name, table, l, b, r, t, ncolr);
    window(l, b, r, t);
  }
  void window(int l, int b, int r, int t) {
    const int wl[3] = {l, l, l}, wb[3] = {b, b, b}, wr[3] = {r, r, r}, wt[3] = {t, t, t};
    int iret = 0;
    dswndw(wl, wb, wr, wt, iret);
    dsclip(1, iret);
  }
  // Solid or dashed software lines of a width, a dash scale of 1.
  void line(int type, int width = 1) {
    int a = 0, b = 0, c = 0, d = 0, iret = 0;
    dsline(type, kSoftware, width, kSoftware, a, b, c, d, iret);
    float s = 0;
    dsdash(1.0f, s, iret);
  }

  // The points of every hline call, in order.
  std::vector<Points> hlines() const { return points_of("hline"); }
  // The points of every hfill call.
  std::vector<Points> hfills() const { return points_of("hfill"); }

  // The points of every call of an entry that takes n, then n x and n y.
  std::vector<Points> points_of(std::string_view entry) const {
    std::vector<Points> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != entry) continue;
      const auto n = static_cast<std::size_t>(c.args[0]);
      Points p;
      for (std::size_t i = 0; i < n; ++i)
        p.emplace_back(static_cast<int>(c.args[1 + i]), static_cast<int>(c.args[1 + n + i]));
      out.push_back(p);
    }
    return out;
  }

  // The x and the y of points, as the drawing routines take them.
  static std::pair<std::vector<int>, std::vector<int>> columns(const Points& p) {
    std::pair<std::vector<int>, std::vector<int>> xy;
    for (auto [a, b] : p) {
      xy.first.push_back(a);
      xy.second.push_back(b);
    }
    return xy;
  }

  ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  TempDir work;
  ScopedCwd cwd{work.path()};
  HRecorder rec;
};

}  // namespace broma::test
