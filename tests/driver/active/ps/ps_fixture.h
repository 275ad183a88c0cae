#pragma once
// The PostScript driver tests: output files in a private directory, the
// shipped colour tables, and the driver, colour and text state reset
// around each test.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "common/field.h"
#include "device/device.h"
#include "driver/active/gn/colors.h"
#include "driver/active/gn/text_state.h"
#include "driver/active/ps/ps.h"
#include "driver/active/xwp/hentry.h"
#include "support/test_util.h"

namespace broma::test {

class PsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    reset_ps_state();
    reset_gn_state();
    reset_text_state();
    reset_device_state();
  }

  // Starts the device on file name with the shipped print colours.
  int start(const std::string& name = "out.ps", float xsz = 8.5f, float ysz = 11.0f, int itype = 2) {
    int l = 0, b = 0, r = 0, t = 0, n = 0, iret = 0;
    // The entry hsltyp answers only while "PS" is the device.
    fassign(std::span<char>(devchr.ddev), "PS");
    const std::string path = name.empty() ? name : td.file(name);
    pinita(1, path, static_cast<int>(path.size()), itype, xsz, ysz, l, b, r, t, n, iret);
    int ier = 0;
    cctabl(nullptr, ier);
    csctbl(itype == 1 ? "coltbl.psg" : "coltbl.psc", ier);
    return iret;
  }

  // The file as it stands (the stream flushed first).
  std::string contents(const std::string& name = "out.ps") {
    if (psstate.flun) std::fflush(psstate.flun.get());
    std::ifstream in(td.file(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // What fn adds to the open file.
  std::string added(const std::function<void()>& fn) {
    const std::string before = contents();
    fn();
    const std::string after = contents();
    return after.substr(std::min(before.size(), after.size()));
  }

  // Opens the file and draws once, so later output is only what a call adds.
  void open_and_draw() {
    int iret = 0;
    const int x[] = {1, 2};
    const int y[] = {1, 2};
    pline(2, x, y, iret);
  }

  ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  TempDir td;
  ScopedCwd cwd{td.path()};
};

}  // namespace broma::test
