#pragma once
// The set-up tests: the plotting world put back, the shipped tables,
// messages, map outlines and global parameters, the image hooks and the
// message and file state cleared.
#include <string>

#include "support/plot_world.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/image_files.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/ip/ip.h"

namespace broma::test {

class GgTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    clear();
  }
  void TearDown() override {
    clear();
    PlotTest::TearDown();
  }
  static void clear() {
    reset_er_state();
    reset_fl_state();
    reset_ip_state();
    reset_im_state();
    imgdef = ImgDef{};
  }
  // The shipped "$MAPFIL".
  static void load_parameters() {
    int ier = 0;
    ip_dflt_(ier);
  }

  ScopedEnv maps{"ZAVMAPS", std::string(BROMA_SOURCE_DIR) + "/data/tables/maps"};
  ScopedEnv nts{"ZAVNTS", std::string(BROMA_SOURCE_DIR) + "/data/nts"};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  TempDir td;
  ScopedCwd cwd{td.path()};
};

}  // namespace broma::test
