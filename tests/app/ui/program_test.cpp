// The program as a process: start-up failures and the automatic mode's
// exit status.
#include "ui_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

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

// A configuration without one data type stops the program as a missing one
// does, before any window (there is no display to open here).
TEST_F(Program, AConfigurationWithoutADataTypeStopsTheStart) {
  for (const std::string& text : {std::string(), std::string("%s%s%n\n"), std::string("\x7f" "ELF\x02\x01\x01\0\0", 9)}) {
    td.write("virdelconf", text);
    std::vector<std::string> e = env();
    e.push_back("DISPLAY=:nowhere");
    const test::ProgramRun run = run_program({"-nb"}, td.path(), e);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("virdelconf: no data type line\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Could not read any virdelconf configuration files. Stopping.\n"), std::string::npos)
        << run.err;
  }
}

// A job that refreshes an image keeps its last good picture when the
// sounding does not load.
TEST_F(Program, AFailedAutomaticLoadWritesNoImage) {
  test::Xvfb& x = test::shared_xvfb(24);
  BROMA_REQUIRE_XVFB(x);
  td.write("virdelconf", "Observed|" + td.file("missing.snd") + "|VIRDEL_OBS|" + td.file("*.snd") + "\n");
  const std::string gif = td.file("out.gif");
  const std::string good = "GIF87a the last good picture";
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "an image at the path" : "no image at the path");
    if (existing) td.write("out.gif", good);
    const test::ProgramRun run =
        run_program({"-auto", "-file:" + td.file("missing.snd"), "-stn:XYZ", "-hour=110522/1200", "-gif:" + gif},
                    td.path(), env());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("did not load"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("   Station:    XYZ\n"), std::string::npos) << run.out;
    if (existing) {
      std::ifstream in(gif);
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), good);
    } else {
      EXPECT_FALSE(std::filesystem::exists(gif));
    }
  }
}

// The automatic mode builds no chooser map: the model load sets up the
// chooser's default area itself. Its thousands of trace lines reach the
// terminal only when asked for.
TEST_F(Program, TheAutomaticModeDrawsAModelSounding) {
  test::Xvfb& x = test::shared_xvfb(24);
  BROMA_REQUIRE_XVFB(x);
  const std::string grid = td.file("model.grd");
  ASSERT_TRUE(test::write_model_grid(test::ModelGrid{}, grid));
  ASSERT_TRUE(test::write_station_table({{"BTW", 35.3f, -97.7f}}, td.file("sfstns.tbl")));
  td.write("virdelconf", "Model|" + grid + "|VIRDEL_MDL|\n");
  const std::string gif = td.file("out.gif");
  const std::vector<std::string> args = {"-nb", "-auto", "-file:" + grid, "-stn:BTW",
                                         "-hour=" + std::string(test::kModelTime), "-gif:" + gif};
  const test::ProgramRun quiet = run_program(args, td.path(), env());
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_TRUE(std::filesystem::exists(gif));
  // The banner, the options and the automatic mode's request; no trace.
  EXPECT_LE(std::count(quiet.out.begin(), quiet.out.end(), '\n'), 30) << quiet.out;
  for (const char* trace : {"MDL  SFC", "gdopen:", "DG_NFIL", "CHECK_DATA", "SARS", "Current Parcel"})
    EXPECT_EQ(quiet.out.find(trace), std::string::npos) << trace;
  EXPECT_EQ(quiet.err.find("dgcnfil"), std::string::npos) << quiet.err;

  std::vector<std::string> traced = env();
  traced.push_back("BROMA_TRACE=1");
  const test::ProgramRun run = run_program(args, td.path(), traced);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("MDL  SFC = 965.0"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("gdopen:"), std::string::npos);
  EXPECT_NE(run.err.find("dgcnfil"), std::string::npos);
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
