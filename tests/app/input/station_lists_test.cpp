// The chooser's lists of a sounding file and the surface observation.
#include <string>
#include <vector>

#include "app/input/sounding_files.h"
#include "app/input/station_lists.h"
#include "app/input/surface_obs.h"
#include "common/field.h"
#include "sflib/sf.h"
#include "support/sf_files.h"
#include "support/soundings.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::dm_text;
using test::M;

class StationLists : public test::SoundingFileTest {
 protected:
  void SetUp() override {
    SoundingFileTest::SetUp();
    reset_sf_state();
  }
  void TearDown() override {
    reset_sf_state();
    SoundingFileTest::TearDown();
  }
  static bool files_closed() {
    for (int f : zavbdta.isndfn)
      if (f != -1) return false;
    for (int f : zavbdta.isfcfn)
      if (f != -1) return false;
    return all_closed();
  }
  struct Stations {
    std::vector<std::string> list = fields(2000, 18);
    std::vector<float> lat = std::vector<float>(2000, 1.0f), lon = std::vector<float>(2000, 1.0f);
    int n = -1;
    std::string out;
    std::vector<std::string> entries() const { return {list.begin(), list.begin() + std::max(n, 0)}; }
  };
  static Stations stations(const std::string& file, const std::string& time) {
    Stations s;
    s.out = test::capture_stdout([&] { get_zav_stns_(file, "US", time, s.list, s.n, s.lat, s.lon); });
    return s;
  }

  test::ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
};

TEST_F(StationLists, TimesOfASoundingFile) {
  DmFileDesc d = test::station_file({{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}}});
  d.rows.clear();
  for (int i = 0; i < 250; ++i) d.rows.push_back({0, {990100 + i / 24 + 1, (i % 24) * 100}});
  const std::string file = save(test::dm_build(d));
  std::vector<std::string> times = fields(256, 16);
  int ntimf = -1, iret = 99;
  get_zav_times_(file, times, ntimf, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(ntimf, 200);
  EXPECT_EQ(times[0], "990101/0000     ");
  EXPECT_EQ(times[199], "990109/0700     ");
  EXPECT_EQ(times[200], std::string(16, ' '));
  EXPECT_TRUE(files_closed());

  ntimf = -1;
  test::capture_stdout([&] { get_zav_times_(td.file("none.snd"), times, ntimf, iret); });
  EXPECT_EQ(iret, SN_OPEN_FAILED);
  EXPECT_EQ(ntimf, 0);
  EXPECT_TRUE(files_closed());
}

TEST_F(StationLists, StationsWithDataAtATime) {
  DmFileDesc d = test::station_file({{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}}});
  d.rows.push_back({0, {110523, 0}});
  d.cols.push_back({0, {dm_text("XYZ"), -9999, 1000, 2000, 5, dm_text("TX"), dm_text("US"), dm_text("")}});
  const std::vector<float> level = {1000, 20, 10, 180, 5, 100};
  d.records = {test::part_record(1, 1, 1200, level), test::part_record(3, 1, 1200, level),
               test::part_record(2, 1, 0, level)};
  d.records.back().row = 2;  // ABCDEFGH at the second time only
  const std::string file = save(test::dm_build(d));

  Stations s = stations(file, test::kTime);
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"OUN       72357   ", "XYZ       -9999   "}));
  EXPECT_EQ(std::vector<float>(s.lat.begin(), s.lat.begin() + 2), (std::vector<float>{35.18f, 10.0f}));
  EXPECT_EQ(std::vector<float>(s.lon.begin(), s.lon.begin() + 2), (std::vector<float>{-97.44f, 20.0f}));
  EXPECT_TRUE(files_closed());

  s = stations(file, "110523/0000");
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"ABCDEFGH  12345   "}));

  // No more than the room given.
  Stations one;
  std::vector<float> lat(1), lon(5);
  get_zav_stns_(file, "", test::kTime, one.list, one.n, lat, lon);
  EXPECT_EQ(one.n, 1);

  // A time the file lacks, and a file that does not open, list nothing.
  s = stations(file, "110524/0000");
  EXPECT_EQ(s.n, 0);
  EXPECT_EQ(s.out, " [SN_STIM -12] 110524/0000\n");
  s = stations(td.file("none.snd"), test::kTime);
  EXPECT_EQ(s.n, 0);
  EXPECT_NE(s.out.find(" [SN_OPNF -2] " + td.file("none.snd") + "\n"), std::string::npos) << s.out;
  EXPECT_EQ(dmsrch[0].nsrch, 0);
  EXPECT_TRUE(files_closed());
}

TEST_F(StationLists, TheConvertersFileOfTheRealSoundings) {
  const std::string file = td.file("oun.snd");
  const std::string dir = std::string(BROMA_TEST_DATA_DIR) + "/soundings/";
  ASSERT_EQ(test::run_converter({"-o", file, dir + "OUN_2013012012.txt", dir + "OUN_1999050400.txt",
                                 dir + "OUN_2011052212.txt"}),
            0);
  std::vector<std::string> times = fields(200, 16);
  int ntimf = 0, iret = 99;
  get_zav_times_(file, times, ntimf, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(ntimf, 3);
  EXPECT_EQ(std::vector<std::string>(times.begin(), times.begin() + 3),
            (std::vector<std::string>{"990504/0000     ", "110522/1200     ", "130120/1200     "}));
  for (int t = 0; t < 3; ++t) {
    const Stations s = stations(file, std::string(fsig(times[t])));
    ASSERT_EQ(s.n, 1) << times[t];
    EXPECT_EQ(s.list[0], "OUN       72357   ");
    EXPECT_EQ(s.lat[0], 35.18f);
    EXPECT_EQ(s.lon[0], -97.44f);
  }
}

class SurfaceObservation : public StationLists {
 protected:
  struct Obs {
    std::string timestr = std::string(12, '#');
    float v[4] = {1, 1, 1, 1};
    std::string out;
  };
  Obs observe(const std::string& file, const std::string& stnid, const std::string& curtim) {
    Obs o;
    o.out = test::capture_stdout([&] { getsfcdata_(file, stnid, curtim, o.timestr, o.v[0], o.v[1], o.v[2], o.v[3]); });
    EXPECT_TRUE(files_closed());
    return o;
  }
  std::string surface_file(const test::SfFileOptions& opt = {}) { return save(test::dm_build(test::sf_file_desc(opt)), "sao.sfc"); }
};

TEST_F(SurfaceObservation, LatestOrAGivenTime) {
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "reals");
    test::SfFileOptions opt;
    opt.packed = packed;
    const std::string file = surface_file(opt);
    Obs o = observe(file, "@OUN", "latest");
    EXPECT_EQ(o.timestr, "990505/0000 ");
    EXPECT_NEAR(o.v[0], 59.9f, 1e-3f);  // 15.5 C
    EXPECT_NEAR(o.v[1], 41.0f, 1e-3f);
    EXPECT_EQ(o.v[2], 90.0f);
    EXPECT_EQ(o.v[3], 5.0f);
    EXPECT_EQ(o.out.substr(o.out.find(" TEMP:")), " TEMP: 59.9\n DWPT: 41\n DRCT: 90\n SKNT: 5\n");

    o = observe(file, "@oun", "990504/0000");
    EXPECT_EQ(o.timestr, "990504/0000 ");
    EXPECT_NEAR(o.v[0], 68.9f, 1e-3f);  // 20.5 C
    EXPECT_EQ(o.v[3], 10.0f);
  }
}

TEST_F(SurfaceObservation, WhatGivesNoValues) {
  const std::string file = surface_file();
  DmFileDesc wide = test::sf_file_desc();
  wide.parts[0].params.resize(41, "XXXX");
  for (std::size_t i = 4; i < 41; ++i) wide.parts[0].params[i] = "P" + std::to_string(100 + i);
  const std::string wide_file = save(test::dm_build(wide), "wide.sfc");
  const struct {
    const char* what;
    std::string file, stnid, curtim;
    std::string timestr;
    std::string out;  // "" nothing; else the end of the output
  } cases[] = {
      {"absent time", file, "@OUN", "990506/0000", "            ", ""},
      {"LATEST in capitals", file, "@YYC", "LATEST", "990505/0000 ", " SF_RDAT returned 1\n"},
      {"no report", file, "@OUN", "990504/1200", "990504/1200 ", " SF_RDAT returned 1\n"},
      {"unknown station", file, "@XYZ", "latest", "990505/0000 ",
       " GETSFC: SF_TSTN: -10\n Error finding data for station @XYZ\n"},
      {"too many parameters", wide_file, "@OUN", "latest", "            ", " GETSFC: ERROR: nparms > array bounds\n"},
      {"no file", td.file("none.sfc"), "@OUN", "latest", "            ",
       " GETSFC: SF_OPNF: -2\n GETSFC: Could not open surface file.\n"},
  };
  for (const auto& c : cases) {
    const Obs o = observe(c.file, c.stnid, c.curtim);
    EXPECT_EQ(std::vector<float>(o.v, o.v + 4), std::vector<float>(4, M)) << c.what;
    EXPECT_EQ(o.timestr, c.timestr) << c.what;
    if (c.out.empty())
      EXPECT_EQ(o.out, "") << c.what;
    else
      EXPECT_TRUE(o.out.size() >= c.out.size() && o.out.substr(o.out.size() - c.out.size()) == c.out)
          << c.what << ": " << o.out;
  }
}

TEST_F(SurfaceObservation, TheFileNamedByCursao) {
  const std::string file = surface_file();
  {
    test::ScopedEnv unset("CURSAO", std::nullopt);
    const Obs o = observe("$CURSAO", "@OUN", "latest");
    EXPECT_EQ(o.v[0], M);
    EXPECT_NE(o.out.find(" GETSFC: Could not open surface file.\n"), std::string::npos);
  }
  {
    test::ScopedEnv none("CURSAO", td.file("nothing.sfc"));
    EXPECT_EQ(observe("$CURSAO", "@OUN", "latest").v[0], M);
  }
  test::ScopedEnv set("CURSAO", file);
  const Obs o = observe("$CURSAO", "@OUN", "latest");
  EXPECT_EQ(o.timestr, "990505/0000 ");
  EXPECT_NEAR(o.v[0], 59.9f, 1e-3f);
}

}  // namespace
}  // namespace broma
