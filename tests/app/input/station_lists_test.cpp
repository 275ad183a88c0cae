// The chooser's lists of a sounding file and the surface observation.
#include <string>
#include <vector>

#include "app/input/sounding_files.h"
#include "app/input/station_lists.h"
#include "app/input/surface_obs.h"
#include "common/field.h"
#include "sflib/sf.h"
#include "support/report_parts.h"
#include "support/sf_files.h"
#include "support/sn_convert.h"
#include "support/soundings.h"
#include "zavlib/mr/mr.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::dm_text;
using test::M;

// Extends the sounding fixture with the surface-file state. stations() runs one query with
// standard output captured and the outputs preset, and files_closed() then tells whether the call
// released what it opened. The ZAVERR setting makes the message texts available that the tests
// compare with the captured output.
class StationLists : public test::SoundingFileTest {
 protected:
  void SetUp() override {
    SoundingFileTest::SetUp();
    reset_sf_state();
  }
  // Undoes SetUp in reverse: the surface state is cleared while the base fixture is still up, then
  // the base clears its own.
  void TearDown() override {
    reset_sf_state();
    SoundingFileTest::TearDown();
  }
  // A slot holding -1 is free. Both the sounding and the surface table must be free before the
  // base fixture's own check decides, so a handle left open in either table fails the test even
  // after a call that reported an error.
  static bool files_closed() {
    for (int f : zavbdta.isndfn)
      if (f != -1) return false;
    for (int f : zavbdta.isfcfn)
      if (f != -1) return false;
    return all_closed();
  }
  // The outputs start at values a working call replaces: n at -1 and the coordinates at 1.0. An n
  // that is still -1 therefore means the call never set it, which differs from a list of 0
  // stations.
  struct Stations {
    std::vector<std::string> list = fields(2000, 18);
    std::vector<float> lat = std::vector<float>(2000, 1.0f), lon = std::vector<float>(2000, 1.0f);
    int n = -1;
    std::string out;
    // The clamp turns an n that was never set into an empty list; without it, -1 would form a
    // range that ends before it begins.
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
  // Hourly times from 990101/0000. For i = 199 the day is 199 / 24 + 1 = 9 and the hour 199 % 24 =
  // 7, so the 200th time is 990109/0700. The last, i = 249, is 990111/0900, so the days stay
  // inside one month.
  for (int i = 0; i < 250; ++i) d.rows.push_back({0, {990100 + i / 24 + 1, (i % 24) * 100}});
  const std::string file = save(test::dm_build(d));
  std::vector<std::string> times = fields(256, 16);
  int ntimf = -1, iret = 99;
  get_zav_times_(file, times, ntimf, iret);
  EXPECT_EQ(iret, 0);
  // The file has 250 times and the list has room for 256, so the count of 200 is the reader's own
  // limit and not the caller's room.
  ASSERT_EQ(ntimf, 200);
  EXPECT_EQ(times[0], "990101/0000     ");
  EXPECT_EQ(times[199], "990109/0700     ");
  // The entry after the last counted one is still blank, so the reader stops writing at its limit
  // as well as counting to it.
  EXPECT_EQ(times[200], std::string(16, ' '));
  EXPECT_TRUE(files_closed());

  // Set back to -1 so that the 0 expected below must come from the failing call and not from the
  // earlier success.
  ntimf = -1;
  test::capture_stdout([&] { get_zav_times_(td.file("none.snd"), times, ntimf, iret); });
  EXPECT_EQ(iret, SN_OPEN_FAILED);
  EXPECT_EQ(ntimf, 0);
  EXPECT_TRUE(files_closed());
}

TEST_F(StationLists, StationsWithDataAtATime) {
  DmFileDesc d = test::station_file({{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}}});
  d.rows.push_back({0, {110523, 0}});
  // A third station whose number is missing. It must still be listed, with -9999 printed where the
  // number goes.
  d.cols.push_back({0, {dm_text("XYZ"), -9999, 1000, 2000, 5, dm_text("TX"), dm_text("US"), dm_text("")}});
  const std::vector<float> level = {1000, 20, 10, 180, 5, 100};
  // Columns 1 and 3 report at the first time and column 2 does not, so the expected list has to
  // skip a station in the middle while keeping column order.
  d.records = {test::part_record(1, 1, 1200, level), test::part_record(3, 1, 1200, level),
               test::part_record(2, 1, 0, level)};
  d.records.back().row = 2;  // ABCDEFGH at the second time only
  const std::string file = save(test::dm_build(d));

  Stations s = stations(file, test::kTime);
  EXPECT_EQ(s.out, "");
  // An entry is 18 characters: the identifier in the first 10, the number in the other 8, both
  // left-justified.
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"OUN       72357   ", "XYZ       -9999   "}));
  // Coordinates are stored in hundredths of a degree: 3518 comes back as 35.18 and 1000 as 10.0.
  // The pairs follow the order of the entries, so XYZ's latitude stands second although its column
  // is third.
  EXPECT_EQ(std::vector<float>(s.lat.begin(), s.lat.begin() + 2), (std::vector<float>{35.18f, 10.0f}));
  EXPECT_EQ(std::vector<float>(s.lon.begin(), s.lon.begin() + 2), (std::vector<float>{-97.44f, 20.0f}));
  EXPECT_TRUE(files_closed());

  s = stations(file, "110523/0000");
  // The eight-character identifier is STID and STD2 joined: ABCD and EFGH give ABCDEFGH.
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"ABCDEFGH  12345   "}));

  // No more than the room given.
  Stations one;
  // Two stations match, but lat has room for one. The shortest of the output arrays sets the
  // limit, although list and lon could take both.
  std::vector<float> lat(1), lon(5);
  get_zav_stns_(file, "", test::kTime, one.list, one.n, lat, lon);
  EXPECT_EQ(one.n, 1);

  // A time the file lacks, and a file that does not open, list nothing.
  s = stations(file, "110524/0000");
  EXPECT_EQ(s.n, 0);
  // A time the file lacks is reported on standard output with its status, and the count is still
  // set to 0.
  EXPECT_EQ(s.out, " [SN_STIM -12] 110524/0000\n");
  s = stations(td.file("none.snd"), test::kTime);
  EXPECT_EQ(s.n, 0);
  EXPECT_NE(s.out.find(" [SN_OPNF -2] " + td.file("none.snd") + "\n"), std::string::npos) << s.out;
  // After these successful and failing queries no search condition may remain in the first file
  // slot, where it could narrow the search of a file opened there later.
  EXPECT_EQ(dmsrch[0].nsrch, 0);
  EXPECT_TRUE(files_closed());
}

TEST_F(StationLists, TheConvertersFileOfTheRealSoundings) {
  const std::string file = td.file("oun.snd");
  const std::string dir = std::string(BROMA_TEST_DATA_DIR) + "/soundings/";
  // The texts are given in the order 2013, 1999, 2011 on purpose: the times expected below are
  // chronological, so they cannot simply follow the order of the arguments.
  ASSERT_EQ(test::run_converter({"-o", file, dir + "OUN_2013012012.txt", dir + "OUN_1999050400.txt",
                                 dir + "OUN_2011052212.txt"}),
            0);
  std::vector<std::string> times = fields(200, 16);
  int ntimf = 0, iret = 99;
  get_zav_times_(file, times, ntimf, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(ntimf, 3);
  // The two-digit years sort as 1999, 2011, 2013. A plain text comparison would put 110522 and
  // 130120 before 990504.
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

// Tests the reader of one surface report, using the resets and the closed-file check of
// StationLists. observe() makes that check itself, so the failing cases are covered along with the
// good ones.
class SurfaceObservation : public StationLists {
 protected:
  // Presets that match neither result of a call: a '#' in the time or a 1 in a value shows an
  // output left untouched, whereas a failure is expected to leave blanks or M.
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
  test::ScopedTrace tracing;  // the test reads trace lines
  // The same report is stored once as packed integers and once as reals; both must give the same
  // values, within a small tolerance for the temperatures.
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "reals");
    test::SfFileOptions opt;
    opt.packed = packed;
    const std::string file = surface_file(opt);
    Obs o = observe(file, "@OUN", "latest");
    EXPECT_EQ(o.timestr, "990505/0000 ");
    // Temperatures come back in Fahrenheit: 15.5 * 1.8 + 32 = 59.9, and the dew point's 41.0 is 5
    // C.
    EXPECT_NEAR(o.v[0], 59.9f, 1e-3f);  // 15.5 C
    EXPECT_NEAR(o.v[1], 41.0f, 1e-3f);
    EXPECT_EQ(o.v[2], 90.0f);
    EXPECT_EQ(o.v[3], 5.0f);
    // Whatever is printed before the TEMP line is cut off; from there on, the four value lines
    // must be the end of the output.
    EXPECT_EQ(o.out.substr(o.out.find(" TEMP:")), " TEMP: 59.9\n DWPT: 41\n DRCT: 90\n SKNT: 5\n");

    // The station is given in lower case here and must be found as before. The earlier time brings
    // other values, so a reader that always took the latest report would fail.
    o = observe(file, "@oun", "990504/0000");
    EXPECT_EQ(o.timestr, "990504/0000 ");
    EXPECT_NEAR(o.v[0], 68.9f, 1e-3f);  // 20.5 C
    EXPECT_EQ(o.v[3], 10.0f);
  }
}

TEST_F(SurfaceObservation, WhatGivesNoValues) {
  test::ScopedTrace tracing;  // the test reads trace lines
  const std::string file = surface_file();
  DmFileDesc wide = test::sf_file_desc();
  // Builds a file with 41 parameters, one of the cases the reader must reject. The names from
  // index 4 on are replaced by P104 to P140, so they do not repeat.
  wide.parts[0].params.resize(41, "XXXX");
  for (std::size_t i = 4; i < 41; ++i) wide.parts[0].params[i] = "P" + std::to_string(100 + i);
  const std::string wide_file = save(test::dm_build(wide), "wide.sfc");
  // The expected time shows how far a call got. It is blank when the call fails before a time is
  // settled, as with an absent time or an unreadable file. It is filled in when only the station
  // or its report is missing, because the time is chosen first.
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
    // The values started at 1, so M in the four of them shows that a failing call overwrites its
    // outputs rather than leaving them alone.
    EXPECT_EQ(std::vector<float>(o.v, o.v + 4), std::vector<float>(4, M)) << c.what;
    EXPECT_EQ(o.timestr, c.timestr) << c.what;
    // An empty expectation demands no output at all; otherwise just the end is compared. The size
    // test has to come first, since the unsigned subtraction would wrap if the output were shorter
    // than the expected text.
    if (c.out.empty())
      EXPECT_EQ(o.out, "") << c.what;
    else
      EXPECT_TRUE(o.out.size() >= c.out.size() && o.out.substr(o.out.size() - c.out.size()) == c.out)
          << c.what << ": " << o.out;
  }
}

TEST_F(SurfaceObservation, TheFileNamedByCursao) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // The surface file exists from the start, so the two failures below can come only from the
  // variable: first unset, then naming a file that is not there.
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
  // Set after the two blocks have ended, so their settings are gone. The same "$CURSAO" argument
  // now leads to the real file and gives its values.
  test::ScopedEnv set("CURSAO", file);
  const Obs o = observe("$CURSAO", "@OUN", "latest");
  EXPECT_EQ(o.timestr, "990505/0000 ");
  EXPECT_NEAR(o.v[0], 59.9f, 1e-3f);
}

}  // namespace
}  // namespace broma

namespace broma {
namespace {

using test::DmFileDesc;
using test::M;

// The whole-sounding reader of the sounding-listing helpers.
class WholeSounding : public test::SoundingFileTest {
 protected:
  // Seven values a level, stored level after level: level(2) is v[14] to v[20]. The caller must
  // keep l below numlev, as level() checks no bounds.
  struct Read {
    std::vector<float> v;
    int numlev = -1;
    std::string out;
    // Level l (from 0) of seven values.
    std::vector<float> level(int l) const { return {v.begin() + 7 * l, v.begin() + 7 * l + 7}; }
  };
  // The length of v is the room offered to the reader, 500 levels by default. It is filled with
  // 1.0 so that the tests can tell which elements were written.
  static Read read(const std::string& file, const std::string& time, const std::string& area,
                   std::size_t room = 7 * 500) {
    Read r;
    r.v.assign(room, 1.0f);
    r.out = test::capture_stdout([&] { get_zav_snd_(file, time, area, r.v, r.numlev); });
    return r;
  }
  static bool files_closed() {
    for (int f : zavbdta.isndfn)
      if (f != -1) return false;
    return all_closed();
  }
  test::ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
};

TEST_F(WholeSounding, TheConvertersFileAtEachTime) {
  const std::string file = td.file("oun.snd");
  const std::string dir = std::string(BROMA_TEST_DATA_DIR) + "/soundings/";
  const char* texts[] = {"OUN_1999050400.txt", "OUN_2011052212.txt", "OUN_2013012012.txt"};
  const char* times[] = {"990504/0000", "110522/1200", "130120/1200"};
  ASSERT_EQ(test::run_converter({"-o", file, dir + texts[0], dir + texts[1], dir + texts[2]}), 0);
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(times[t]);
    test::SnReport rep;
    std::string error;
    ASSERT_TRUE(test::sn_read_text(dir + texts[t], rep, error)) << error;
    const Read r = read(file, times[t], "@OUN");
    // The counts must agree before the loop, which indexes the parsed levels by the reader's
    // count.
    ASSERT_EQ(r.numlev, static_cast<int>(rep.levels.size())) << r.out;
    for (int l = 0; l < r.numlev; ++l) {
      const std::vector<float>& f = rep.levels[static_cast<std::size_t>(l)];  // PRES TEMP DWPT DRCT SPED HGHT
      // The file has six parameters and no OMEG, so the seventh value expected is the height once
      // more.
      EXPECT_EQ(r.level(l), (std::vector<float>{f[0], f[1], f[2], f[3], f[4], f[5], f[5]})) << "level " << l;
    }
    // The element just after the last level still has its preset, so nothing was written beyond
    // the counted levels.
    EXPECT_EQ(r.v[static_cast<std::size_t>(7 * r.numlev)], 1.0f);
    EXPECT_TRUE(files_closed());
  }
}

TEST_F(WholeSounding, PartsAreMergedAsTheLoaderMergesThem) {
  test::ReportParts p;
  std::string error;
  ASSERT_TRUE(test::norman_report(p, &error)) << error;
  // Converts the speed column of a part to m/s. It starts at the column's offset and moves one row
  // width at a time, so the other values stay as they are. Missing speeds are skipped, because a
  // scaled -9999 would no longer be recognised as missing. The part is taken by value, which
  // leaves the report itself in knots.
  const auto ms = [](std::vector<float> part, int width, int sped) {
    for (std::size_t i = static_cast<std::size_t>(sped); i < part.size(); i += static_cast<std::size_t>(width))
      if (part[i] != M) part[i] *= test::kSnKnotsToMs;
    return part;
  };
  // The twelve parts are declared but three get a record, so the merge also has to cope with the
  // nine empty ones. TTBB holds no wind and goes in unconverted.
  DmFileDesc d = test::station_file(test::unmerged_parts());
  d.records = {test::part_record(1, test::TTAA, 1200, ms(p.ttaa, MR_WMAN, MR_SPED)),
               test::part_record(1, test::TTBB, 1200, p.ttbb),
               test::part_record(1, test::PPBB, 1200, ms(p.ppbb, MR_WSGW, 2))};
  const std::string file = save(test::dm_build(d), "parts.snd");

  // What the report reader makes of the parts.
  int isnfln = 0, iflsrc = 0, nparm = 0, ivert = 0, ier = 0, nlev = 0, ihhmm = 0, istnm = 0;
  bool mrg = true;
  std::vector<std::string> parms = fields(kSnMaxParms, 4);
  std::string stid(8, ' ');
  float slat = 0, slon = 0, selv = 0;
  std::vector<float> merged(6 * kSnMaxLevels);
  sn_opnf_(file, false, isnfln, iflsrc, nparm, parms, ivert, mrg, ier);
  sn_stim_(isnfln, test::kTime, ier);
  sn_sstn_(isnfln, "OUN", stid, istnm, slat, slon, selv, ier);
  sn_rdatwq_(isnfln, nlev, merged, ihhmm, ier);
  ASSERT_EQ(ier, 0);
  // Closed before read() opens the same file, since files_closed() at the end of the test would
  // count this handle too.
  sn_clos_(isnfln, ier);
  // Keeps the comparison below from passing on an empty or nearly empty merge.
  ASSERT_GT(nlev, 20);

  const Read r = read(file, test::kTime, "@OUN");
  ASSERT_EQ(r.numlev, nlev) << r.out;
  for (int l = 0; l < nlev; ++l) {
    const float* m = &merged[static_cast<std::size_t>(6 * l)];  // PRES TEMP DWPT DRCT SPED HGHT
    EXPECT_EQ(r.level(l), (std::vector<float>{m[0], m[1], m[2], m[3], m[4], m[5], m[5]})) << "level " << l;
  }
  EXPECT_TRUE(files_closed());
}

TEST_F(WholeSounding, OmegaInThousandthsWithMissingKept) {
  DmFileDesc d =
      test::station_file({{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT", "OMEG"}, {}, {}, {}}});
  // Fourteen values make two levels of seven. OMEG of 1500 must come back as 1.5, while the
  // missing one must stay -9999 and not become -9.999.
  d.records = {test::part_record(2, 1, 1200, {1000, 20, 10, 180, 5, 100, 1500, 500, -10, -20, 270, 20, 5600, M})};
  const std::string file = save(test::dm_build(d));
  const Read r = read(file, test::kTime, "DSET");  // the first station with data is the second
  ASSERT_EQ(r.numlev, 2) << r.out;
  EXPECT_EQ(r.level(0), (std::vector<float>{1000, 20, 10, 180, 5, 100, 1.5f}));
  EXPECT_EQ(r.level(1), (std::vector<float>{500, -10, -20, 270, 20, 5600, M}));
  EXPECT_TRUE(files_closed());
}

TEST_F(WholeSounding, OnlyWholeLevelsFitTheSpan) {
  const std::string file = td.file("oun.snd");
  const std::string dir = std::string(BROMA_TEST_DATA_DIR) + "/soundings/";
  ASSERT_EQ(test::run_converter({"-o", file, dir + "OUN_2011052212.txt"}), 0);
  const Read whole = read(file, test::kTime, "@OUN");
  // The sounding must have more than three levels, or the limit tested next would come from the
  // data and not from the span.
  ASSERT_GT(whole.numlev, 3);
  // Room for 26 values: three levels take 21, and the 5 left over are too few for a fourth. They
  // must keep their preset instead of receiving part of a level.
  const Read r = read(file, test::kTime, "@OUN", 7 * 3 + 5);
  EXPECT_EQ(r.numlev, 3);
  EXPECT_EQ(std::vector<float>(r.v.begin(), r.v.begin() + 21), std::vector<float>(whole.v.begin(), whole.v.begin() + 21));
  EXPECT_EQ(std::vector<float>(r.v.begin() + 21, r.v.end()), std::vector<float>(5, 1.0f));
  EXPECT_TRUE(files_closed());
}

TEST_F(WholeSounding, FailuresAreMessagesWithNoLevels) {
  const std::string file = td.file("oun.snd");
  const std::string dir = std::string(BROMA_TEST_DATA_DIR) + "/soundings/";
  ASSERT_EQ(test::run_converter({"-o", file, dir + "OUN_2011052212.txt"}), 0);
  const struct Case {
    const char* what;
    std::string file, time, area;
    const char* message;
  } cases[] = {
      {"an area without a station", file, test::kTime, "@XXX", "[QORVAL -9]  The sounding cannot be read"},
      {"a time the file lacks", file, "110524/0000", "@OUN", "[TI"},
      {"a file that does not open", td.file("none.snd"), test::kTime, "@OUN", "[SN -2]"},
  };
  // On failure the count is set to 0 and the message is printed, but the values stay untouched:
  // v[0] is still 1.0, unlike the surface reader, which fills its outputs with missing values.
  for (const Case& c : cases) {
    const Read r = read(c.file, c.time, c.area);
    EXPECT_EQ(r.numlev, 0) << c.what;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_EQ(r.v[0], 1.0f) << c.what;
    EXPECT_TRUE(files_closed()) << c.what;
  }
}

}  // namespace
}  // namespace broma
