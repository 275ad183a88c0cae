// The program as a process: start-up failures and the automatic mode's
// exit status.
#include "ui_fixture.h"

#include <filesystem>

#include "support/model_grids.h"

namespace broma {
namespace {

using test::run_program;

class Program : public ::testing::Test {
 protected:
  std::vector<std::string> env() const {
    const std::string root = BROMA_SOURCE_DIR;
    return {"ZAVTBL=" + root + "/data/tables", "ZAVERR=" + root + "/data/messages", "ZAVNTS=" + root + "/data/nts"};
  }
  test::TempDir td;
};

TEST_F(Program, WithoutAReadableConfigurationItStops) {
  const test::ProgramRun run = run_program({"-nb"}, td.path(), env());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Could not read any virdelconf configuration files. Stopping.\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("BROMA v4.10"), std::string::npos);  // the banner comes first
}

TEST_F(Program, AFailedAutomaticLoadStillWritesTheImage) {
  test::Xvfb& x = test::shared_xvfb(24);
  BROMA_REQUIRE_XVFB(x);
  td.write("virdelconf", "Observed|" + td.file("missing.snd") + "|VIRDEL_OBS|" + td.file("*.snd") + "\n");
  const std::string gif = td.file("out.gif");
  const test::ProgramRun run =
      run_program({"-auto", "-file:" + td.file("missing.snd"), "-stn:XYZ", "-hour=110522/1200", "-gif:" + gif},
                  td.path(), env());
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(std::filesystem::exists(gif));
  EXPECT_NE(run.err.find("did not load"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("   Station:    XYZ\n"), std::string::npos) << run.out;
}

// The automatic mode builds no chooser map: the model load sets up the
// chooser's default area itself.
TEST_F(Program, TheAutomaticModeDrawsAModelSounding) {
  test::Xvfb& x = test::shared_xvfb(24);
  BROMA_REQUIRE_XVFB(x);
  const std::string grid = td.file("model.grd");
  ASSERT_TRUE(test::write_model_grid(test::ModelGrid{}, grid));
  ASSERT_TRUE(test::write_station_table({{"BTW", 35.3f, -97.7f}}, td.file("sfstns.tbl")));
  td.write("virdelconf", "Model|" + grid + "|VIRDEL_MDL|\n");
  const std::string gif = td.file("out.gif");
  const test::ProgramRun run = run_program(
      {"-auto", "-file:" + grid, "-stn:BTW", "-hour=" + std::string(test::kModelTime), "-gif:" + gif}, td.path(),
      env());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(gif));
  EXPECT_NE(run.out.find("MDL  SFC = 965.0"), std::string::npos) << run.out;
}

class BareServer : public Program, public ::testing::WithParamInterface<int> {};

TEST_P(BareServer, WithoutTheFontsTheStartEnds) {
  test::Xvfb bare(GetParam(), {});
  BROMA_REQUIRE_XVFB(bare);
  td.write("virdelconf", "Observed|x.snd|VIRDEL_OBS|*.snd\n");
  std::vector<std::string> e = env();
  e.push_back("DISPLAY=" + bare.display());
  const test::ProgramRun run = run_program({"-nb"}, td.path(), e);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Error: Could not initialize all requested fonts.\nCheck fonts for problems\n"),
            std::string::npos)
      << run.err;
}

INSTANTIATE_TEST_SUITE_P(Depths, BareServer, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& i) { return "Depth" + std::to_string(i.param); });

}  // namespace
}  // namespace broma
