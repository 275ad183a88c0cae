// Loading a station's report from a sounding file into the current
// sounding and the history.
#include "app/input/loader.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/core/profile.h"
#include "common/strformat.h"
#include "sounding_files.h"
#include "support/report_parts.h"
#include "support/sn_convert.h"
#include "support/soundings.h"

namespace broma {
namespace {

using test::M;

// Builds small sounding files, loads them through load_sounding2 and checks the status, the
// printed text, the current sounding and the history. The fixture writes one default file for each
// test, and its load helpers capture both output streams along with the status. The current
// sounding, the history and the engine's conversion state outlive a single load, so several tests
// depend on the order of their loads. Later tests swap in a file with other parameters, the
// converter's output, or a report stored in parts, which goes through check_data before it is
// compared.
constexpr float kKnot = 0.51479f;

// OUN's levels: PRES TEMP DWPT DRCT SPED HGHT OMEG, speeds in m/s.
const std::vector<std::vector<float>> kLevels = {
    {966, 22, 21, 180, 0, 345, 250},
    {850, 15, 10, 210, 10, 1454, M},
    {700, 5, -5, 240, M, 3100, -120},
    {500, -10, -25, 250, 25, 5800, 0},
};

// Joins the rows level by level, so each row must hold one value per parameter in the file's
// order. A short row would shift every value after it.
std::vector<float> flat(const std::vector<std::vector<float>>& rows) {
  std::vector<float> v;
  for (const auto& r : rows) v.insert(v.end(), r.begin(), r.end());
  return v;
}

test::DmFileDesc omega_file() {
  // HGHT is stored sixth here but expected second in the loaded sounding, so a loader that merely
  // copied columns in file order would fail.
  test::DmFileDesc d =
      test::station_file({{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT", "OMEG"}, {}, {}, {}}});
  // The first record gives OUN all four levels. The second gives the other station only the lowest
  // one, so the level count alone tells which station was read.
  d.records = {test::part_record(1, 1, 1200, flat(kLevels)), test::part_record(2, 1, 1200, flat({kLevels[0]}))};
  return d;
}

// Only the first nparms entries are taken, so whatever follows them in names does not affect a
// comparison.
std::vector<std::string> names_of(const Sounding& s) { return {s.names.begin(), s.names.begin() + s.nparms}; }

// Reads from orig instead of data when asked. The column index is not checked, so every row must
// be wider than col.
std::vector<float> column(const Sounding& s, int col, bool orig = false) {
  std::vector<float> v;
  for (const auto& row : orig ? s.orig : s.data) v.push_back(row[static_cast<std::size_t>(col)]);
  return v;
}

// The status starts at 99, so a load that never assigned it cannot pass for a success.
struct Outcome {
  int status = 99;
  std::string out, err;
};

class Loader : public test::SoundingFileTest {
 protected:
  // Takes raw pointers so that a test can pass null for the file, the time or the station.
  Outcome load(const char* file, const char* time, const char* station, int type) {
    Outcome o;
    // The stdout capture runs inside the stderr capture, so one call to the loader fills both
    // texts, and the status comes out through the reference to o.
    o.err = test::capture_stderr([&] { o.out = test::capture_stdout([&] { o.status = load_sounding2(file, time, station, type); }); });
    return o;
  }
  Outcome load(const std::string& file, const char* station, int type) { return load(file.c_str(), test::kTime, station, type); }

  // GoogleTest constructs a new fixture object for each test, so every test starts with a freshly
  // written file.
  std::string file = save(dm_build(omega_file()), "oun.snd");
};

TEST_F(Loader, ObservedSoundingBecomesCurrentAndNewestInHistory) {
  test::ScopedTrace tracing;  // the test reads trace lines
  const Outcome o = load(file, "OUN", 1);
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_NE(o.out.find(" Trying to set the time to 110522/1200\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(" 35.18 -97.44\n"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, "");

  Sounding* s = getGlobalSounding();
  ASSERT_NE(s, nullptr);
  // This compares pointers: the newest history entry and the current sounding must be the same
  // object, not equal copies.
  EXPECT_EQ(history_data(history_first(&hist)), s);
  // An observed load (type 1) leaves out OMEG although the file stores it; the type 3 load further
  // down expects it.
  EXPECT_EQ(names_of(*s), (std::vector<std::string>{"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SPED"}));
  EXPECT_EQ(s->data_type, 1);
  EXPECT_EQ(s->stid, "OUN");
  EXPECT_EQ(s->time, "110522/1200");
  EXPECT_EQ(s->lat, 35.18f);
  EXPECT_EQ(s->lon, -97.44f);
  EXPECT_EQ(s->nlev, 4);
  EXPECT_EQ(s->nlev_orig, 4);
  EXPECT_EQ(numlvl, 4);
  // The unit conversion must reach both arrays, so the original values are in knots too.
  EXPECT_EQ(s->data, s->orig);
  EXPECT_EQ(column(*s, 0), (std::vector<float>{966, 850, 700, 500}));
  EXPECT_EQ(column(*s, 1), (std::vector<float>{345, 1454, 3100, 5800}));
  EXPECT_EQ(column(*s, 2), (std::vector<float>{22, 15, 5, -10}));
  EXPECT_EQ(column(*s, 3), (std::vector<float>{21, 10, -5, -25}));

  // Speeds to knots by 0.51479 in double precision; calm and missing stay.
  const std::vector<float> knots = column(*s, 5);
  EXPECT_EQ(knots[0], 0.0f);
  // Exact equality requires the division to be done in double and then narrowed. A division in
  // float could differ in the last bit.
  EXPECT_EQ(knots[1], static_cast<float>(10.0 / 0.51479));
  EXPECT_NEAR(knots[1], 19.43f, 0.005f);
  // Converting the missing value like any other speed would give about -19423, which later code
  // would no longer recognise as missing.
  EXPECT_EQ(knots[2], M);
  EXPECT_NEAR(knots[3], 48.56f, 0.005f);

  // The next load keeps this one as the previous sounding; a third drops it.
  ASSERT_EQ(load(file, "ABCDEFGH", 1).status, 0);
  Sounding* second = getGlobalSounding();
  EXPECT_EQ(history_data(history_first(&hist)), second);
  EXPECT_EQ(history_data(history_next(history_first(&hist))), s);
  ASSERT_EQ(load(file, "OUN", 1).status, 0);
  // Three loads leave two entries: the third load and the second. The pointer s is not used after
  // this point.
  EXPECT_EQ(history_size(&hist), 2);
  EXPECT_EQ(history_data(history_next(history_first(&hist))), second);
}

// A speed the float range holds in m/s is beyond it in knots: missing, not
// infinite.
TEST_F(Loader, ASpeedBeyondTheFloatRangeInKnotsIsMissing) {
  std::vector<std::vector<float>> levels = kLevels;
  // 3.4e38 still fits in a float, but divided by 0.51479 it is about 6.6e38, above the float
  // maximum of about 3.403e38.
  levels[1][4] = 3.4e38f;
  test::DmFileDesc d = omega_file();
  d.records = {test::part_record(1, 1, 1200, flat(levels)), test::part_record(2, 1, 1200, flat({levels[0]}))};
  const std::string big = save(dm_build(d), "big.snd");
  const Outcome o = load(big, "OUN", 1);
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  const std::vector<float> knots = column(*getGlobalSounding(), 5);
  EXPECT_EQ(knots[1], M);
  // The other levels must still convert normally: 25 / 0.51479 is about 48.56.
  EXPECT_NEAR(knots[3], 48.56f, 0.005f);
}

TEST_F(Loader, StationTextIsCutInTheRecordOnly) {
  const Outcome o = load(file, "ABCDEFGH", 1);
  ASSERT_EQ(o.status, 0) << o.out;
  const Sounding* s = getGlobalSounding();
  // The station is found by its full eight characters, while stid keeps the first seven. The
  // latitude and the single level confirm that the second station was read.
  EXPECT_EQ(s->stid, "ABCDEFG");
  EXPECT_EQ(s->lat, 40.0f);
  EXPECT_EQ(s->nlev, 1);
}

TEST_F(Loader, PointForecastOmegaAndKelvin) {
  ASSERT_EQ(load(file, "OUN", 3).status, 0);
  const Sounding* s = getGlobalSounding();
  ASSERT_EQ(names_of(*s), (std::vector<std::string>{"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SPED", "OMEG", "TKEL"}));
  EXPECT_EQ(s->data_type, 3);
  // The stored values are divided by 100: 250 becomes 2.5 and -120 becomes -1.2. The missing value
  // is not scaled, and zero stays zero.
  EXPECT_EQ(column(*s, 6), (std::vector<float>{2.5f, M, -1.2f, 0.0f}));
  EXPECT_EQ(column(*s, 6, true), column(*s, 6));
  // TKEL is not in the file; it follows from the temperature, 22 + 273.15 = 295.15.
  EXPECT_NEAR(column(*s, 7)[0], 295.15f, 1e-3f);
  EXPECT_EQ(s->data, s->orig);
  EXPECT_EQ(column(*s, 5)[1], static_cast<float>(10.0 / 0.51479));
}

TEST_F(Loader, RefusalsAndReaderFailuresLeaveTheCurrentSounding) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // A good load comes first, so that each failing load below has a current sounding and a history
  // entry it could wrongly replace.
  ASSERT_EQ(load(file, "OUN", 1).status, 0);
  Sounding* before = getGlobalSounding();
  // Kept in a named string because the case table stores only its c_str() pointer.
  const std::string absent = td.file("absent.snd");
  struct Case {
    const char* what;
    const char* file;
    const char* time;
    const char* station;
    int type;
    int status;
    const char* trace;  // on standard output; null: nothing printed at all
  };
  // The first six cases are refused before anything is printed. The last three get as far as the
  // reader, and each expects a trace line naming the call that failed.
  const Case cases[] = {
      {"type 4", file.c_str(), test::kTime, "OUN", 4, LOAD_REFUSED, nullptr},
      {"type 5", file.c_str(), test::kTime, "OUN", 5, LOAD_REFUSED, nullptr},
      {"type 0", file.c_str(), test::kTime, "OUN", 0, LOAD_REFUSED, nullptr},
      {"no file name", nullptr, test::kTime, "OUN", 1, LOAD_REFUSED, nullptr},
      {"no time", file.c_str(), nullptr, "OUN", 1, LOAD_REFUSED, nullptr},
      {"no station", file.c_str(), test::kTime, nullptr, 1, LOAD_REFUSED, nullptr},
      {"station not at the time", file.c_str(), test::kTime, "XYZ", 1, SN_NO_STATION, " ier from SN_SSTN was -11\n"},
      {"time not in the file", file.c_str(), "110523/0000", "OUN", 1, SN_NO_TIME, " ier from SN_STIM was -12\n"},
      {"no such file", absent.c_str(), test::kTime, "OUN", 3, SN_OPEN_FAILED, " ier from SN_OPNF was -2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = load(c.file, c.time, c.station, c.type);
    EXPECT_EQ(o.status, c.status);
    if (c.trace) {
      EXPECT_NE(o.out.find(c.trace), std::string::npos) << o.out;
      // Standard error is compared whole, so a second message or a different code fails the case.
      EXPECT_EQ(o.err, strformat("getsndg returned an error code of %d\n", c.status));
    } else {
      EXPECT_EQ(o.out + o.err, "");
    }
    EXPECT_EQ(getGlobalSounding(), before);
    // A failed load must not add an entry either; checking only the newest one could miss an extra
    // entry behind it.
    EXPECT_EQ(history_size(&hist), 1);
    EXPECT_EQ(history_data(history_first(&hist)), before);
    EXPECT_TRUE(all_closed());
  }
}

// The conversion methods are kept between loads: loads alternating between
// files of other stored parameters and between column lists give what
// loads from a fresh engine give.
TEST_F(Loader, AlternatingParameterListsGiveWhatFreshLoadsGive) {
  // Temperature, dew point and wind are stored here in other forms (TMPK, RELH, UWND, VWND), so
  // this file needs different conversions from the default one.
  test::DmFileDesc d = test::station_file({{"SNDT", 1, 1, {"PRES", "HGHT", "TMPK", "RELH", "UWND", "VWND"}, {}, {}, {}}});
  const std::vector<std::vector<float>> levels = {
      {966, 345, 295.15f, 94, 0, 5}, {850, 1454, 288.15f, 70, -5, 8}, {700, 3100, 278.15f, M, 10, 0}};
  d.records = {test::part_record(1, 1, 1200, flat(levels))};
  const std::string other = save(dm_build(d), "other.snd");
  struct Load {
    const std::string* file;
    int type;
  };
  // The order switches the file at every step and the type along the way, then returns to earlier
  // combinations, so a conversion kept from the previous load would show up in the values.
  const std::vector<Load> loads = {{&file, 1}, {&other, 1}, {&file, 3}, {&other, 3}, {&file, 1}, {&other, 1}, {&file, 3}};
  // Runs the whole list and returns the rows of each load. With fresh set, the engine state is
  // reset before every load, otherwise never.
  const auto run = [&](bool fresh) {
    std::vector<SndgRows> got;
    for (const Load& l : loads) {
      if (fresh) reset_pc_state();
      const Outcome o = load(*l.file, "OUN", l.type);
      // A fatal ASSERT cannot be used in a lambda that returns a value, so a failure is recorded
      // here and the run goes on.
      EXPECT_EQ(o.status, 0) << o.out << o.err;
      // The rows are copied because later loads replace the current sounding. A missing sounding
      // adds an empty entry, which keeps the indexes of the two runs aligned.
      got.push_back(getGlobalSounding() ? getGlobalSounding()->data : SndgRows{});
    }
    return got;
  };
  const std::vector<SndgRows> kept = run(false);
  const std::vector<SndgRows> fresh = run(true);
  ASSERT_EQ(kept.size(), fresh.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], fresh[i]) << "load " << i;
  // Guards against an empty comparison: if both files gave the same rows, the check above would
  // prove nothing.
  EXPECT_NE(kept[0], kept[1]);
  EXPECT_NE(kept[1][0][2], M);  // the temperature derived from TMPK
}

// The converter's file of the three real soundings, in both byte orders.
class ConvertedFile : public Loader, public ::testing::WithParamInterface<bool> {};

TEST_P(ConvertedFile, LoadsEveryTimeAsWritten) {
  const std::string path = td.file("real.snd");
  std::vector<std::string> args = {"-o", path};
  const char* texts[] = {"OUN_1999050400.txt", "OUN_2011052212.txt", "OUN_2013012012.txt"};
  for (const char* t : texts) args.push_back(test::data_path(std::string("soundings/") + t));
  if (GetParam()) args.push_back("-b");
  ASSERT_EQ(test::run_converter(args), 0);

  // Paired by index with texts: times[i] must be the time of the report in texts[i].
  const char* times[] = {"990504/0000", "110522/1200", "130120/1200"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(texts[i]);
    std::vector<std::vector<float>> rows;  // PRES HGHT TEMP DWPT DRCT SKNT
    ASSERT_TRUE(test::read_sounding_rows(test::data_path(std::string("soundings/") + texts[i]), rows));
    const Outcome o = load(path.c_str(), times[i], "OUN", 1);
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    const Sounding* s = getGlobalSounding();
    // Fatal on a mismatch, because the loop below indexes the loaded rows by the row count of the
    // text.
    ASSERT_EQ(static_cast<std::size_t>(s->nlev), rows.size());
    EXPECT_EQ(s->lat, 35.18f);
    for (std::size_t l = 0; l < rows.size(); ++l) {
      const std::vector<float>& want = rows[l];
      const std::vector<float>& got = s->data[l];
      // Pressure, height, temperature, dew point and direction must come back as identical floats;
      // only the speed is allowed a rounding tolerance.
      EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 5), std::vector<float>(want.begin(), want.begin() + 5))
          << "level " << l;
      if (want[5] == M)
        EXPECT_EQ(got[5], M) << "level " << l;
      else
        EXPECT_NEAR(got[5], want[5], 0.01f) << "level " << l;
    }
  }
}

// Bool() runs the test twice, and the true case adds the -b option to the converter.
INSTANTIATE_TEST_SUITE_P(OwnAndBigEndian, ConvertedFile, ::testing::Bool());

// The 2011 Norman report stored as its TTAA, TTBB and PPBB parts.
TEST_F(Loader, CodedPartsLoadToTheSoundingAfterRepair) {
  test::ReportParts p;
  std::vector<std::vector<float>> text;  // PRES HGHT TEMP DWPT DRCT SKNT
  std::string error;
  ASSERT_TRUE(test::norman_report(p, &error)) << error;
  ASSERT_TRUE(test::norman_rows(text, &error)) << error;
  // Scales the speeds from knots to m/s, starting at index sped and stepping by width, and leaves
  // missing values alone. The part is taken by value, so p keeps its knots for the comparisons
  // below.
  const auto ms = [](std::vector<float> part, int width, int sped) {
    for (std::size_t i = static_cast<std::size_t>(sped); i < part.size(); i += static_cast<std::size_t>(width))
      if (part[i] != M) part[i] *= kKnot;
    return part;
  };
  test::DmFileDesc d = test::station_file(test::unmerged_parts());
  // TTBB is stored as it is, because its rows hold only pressure, temperature and dew point.
  d.records = {test::part_record(1, test::TTAA, 1200, ms(p.ttaa, MR_WMAN, MR_SPED)),
               test::part_record(1, test::TTBB, 1200, p.ttbb),
               test::part_record(1, test::PPBB, 1200, ms(p.ppbb, MR_WSGW, 2))};
  const Outcome o = load(save(dm_build(d), "parts.snd"), "OUN", 1);
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  // Works on the current sounding, so it must run after the load and before any level is compared.
  // Its printed output is discarded.
  test::capture_stdout([] { check_data(); });
  const Sounding& s = *getGlobalSounding();
  enum { P, Z, T, TD, D, S };

  // Returns the first level whose column lies within tol of v, or null if there is none. A
  // tolerance of zero demands an exact match.
  const auto level_where = [&](int col, float v, float tol) -> const std::vector<float>* {
    for (int l = 0; l < s.nlev; ++l)
      if (std::fabs(s.data[static_cast<std::size_t>(l)][static_cast<std::size_t>(col)] - v) <= tol)
        return &s.data[static_cast<std::size_t>(l)];
    return nullptr;
  };
  const auto text_row = [&](int col, float v) -> const std::vector<float>* {
    for (const auto& r : text)
      if (r[static_cast<std::size_t>(col)] == v) return &r;
    return nullptr;
  };
  // The direction must match exactly. The speed went to m/s and back to knots, so it gets a
  // tolerance of 0.01, while a missing speed must stay exactly missing.
  const auto same_wind = [&](const std::vector<float>& got, float drct, float kt, const std::string& at) {
    EXPECT_EQ(got[D], drct) << at;
    if (kt == M)
      EXPECT_EQ(got[S], M) << at;
    else
      EXPECT_NEAR(got[S], kt, 0.01f) << at;
  };

  // Counts the coded levels checked by the three loops, to be compared with the number of levels
  // in the sounding.
  int expected = 0;
  for (std::size_t i = 0; i < p.ttaa.size(); i += MR_WMAN, ++expected) {
    const float* m = &p.ttaa[i];  // PRES TEMP DWPT DRCT SPED HGHT
    const std::string at = strformat("mandatory %g", m[0]);
    const auto* got = level_where(P, m[0], 0.0f);
    ASSERT_NE(got, nullptr) << at;
    EXPECT_EQ((*got)[Z], m[5]) << at;
    // A temperature or dew point missing from the coded part is not compared, so the loaded level
    // may hold any value there.
    if (m[1] != M) {
      EXPECT_EQ((*got)[T], m[1]) << at;
    }
    if (m[2] != M) {
      EXPECT_EQ((*got)[TD], m[2]) << at;
    }
    same_wind(*got, m[3], m[4], at);
  }
  // Starts at the second row. The first is neither compared nor counted, so the final level count
  // holds only if it adds no level of its own.
  for (std::size_t i = MR_WSGT; i < p.ttbb.size(); i += MR_WSGT, ++expected) {
    const float* t = &p.ttbb[i];  // PRES TEMP DWPT
    const std::string at = strformat("significant temperature %g", t[0]);
    const auto* got = level_where(P, t[0], 0.0f);
    ASSERT_NE(got, nullptr) << at;
    EXPECT_EQ((*got)[T], t[1]) << at;
    EXPECT_EQ((*got)[TD], t[2]) << at;
    // TTBB carries no heights, so this one was worked out from the other levels and is compared
    // with the text report to within 2 m.
    EXPECT_NEAR((*got)[Z], (*text_row(0, t[0]))[Z], 2.0f) << at;
  }
  for (std::size_t i = MR_WSGW; i < p.ppbb.size(); i += MR_WSGW, ++expected) {
    const float* w = &p.ppbb[i];  // HGHT DRCT SPED
    const std::string at = strformat("wind at %g m", w[0]);
    // Wind levels are coded by height, so they are looked up by height, and it is their pressure
    // that has to be derived.
    const auto* got = level_where(Z, w[0], 0.0f);
    ASSERT_NE(got, nullptr) << at;
    EXPECT_NEAR((*got)[P], (*text_row(1, w[0]))[P], 1.0f) << at;
    same_wind(*got, w[1], w[2], at);
  }
  // Together with the lookups above, this shows that merging the parts left no duplicate or extra
  // level.
  EXPECT_EQ(s.nlev, expected);
  for (int l = 1; l < s.nlev; ++l)
    EXPECT_LT(s.data[static_cast<std::size_t>(l)][P], s.data[static_cast<std::size_t>(l - 1)][P]) << l;
}

}  // namespace
}  // namespace broma
