/*
 * Checks the core's sounding store from name list to current record. Semicolon-separated text
 * becomes a name table, a record pairs such names with working rows and a loaded copy, and
 * installing a record points the shared globals (sndg, origsndg, numlvl, dsetparms) at its
 * members. Lookups and row operations then act on whichever record is current, so the tests watch
 * what those globals hold after a switch, free, reset or resample. The globals outlive a single
 * test: most cases run in a fixture derived from test::CoreTest, and plain tests that touch them
 * call reset_core_state() themselves.
 */
#include "app/core/sounding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/profile.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::install_sounding;

class CoreState : public test::CoreTest {};

// ---- name lists ----

struct ParmsCase {
  const char* text;
  std::vector<std::string> names;
};

// GoogleTest finds this overload by argument lookup and uses it to show a failing case as its
// quoted text instead of raw bytes.
void PrintTo(const ParmsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class DefineParmsTest : public ::testing::TestWithParam<ParmsCase> {};

TEST_P(DefineParmsTest, SplitsAndTrims) {
  // Starts at a value no result can equal, so a count left unwritten for empty text would fail.
  short count = -5;
  const ParmNames t = defineParms(GetParam().text, count);
  EXPECT_EQ(t, GetParam().names);
  EXPECT_EQ(count, static_cast<short>(GetParam().names.size()));
  // The table ends exactly as long as the names it holds.
  EXPECT_EQ(t.size(), GetParam().names.size());
}

// Empty pieces vanish, so "PRES;;TEMP;" gives two names, but a piece of only blanks stays as an
// empty name and keeps its position: TEMP in "PRES;   ;TEMP" is at index 2. Only the first word of
// a piece counts, which drops the unit in "DWPT degC". Nine names go one past a block of eight.
INSTANTIATE_TEST_SUITE_P(
    Texts, DefineParmsTest,
    ::testing::Values(ParmsCase{"PRES;HGHT;TEMP;DWPT;DRCT;SPED", {"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SPED"}},
                      ParmsCase{"PRES;;TEMP;", {"PRES", "TEMP"}}, ParmsCase{";PRES", {"PRES"}},
                      ParmsCase{"", {}}, ParmsCase{";;;", {}},
                      ParmsCase{"  DWPT degC;\tTEMP", {"DWPT", "TEMP"}}, ParmsCase{" TEMP C", {"TEMP"}},
                      ParmsCase{"PRES;   ;TEMP", {"PRES", "", "TEMP"}},
                      ParmsCase{"A;B;C;D;E;F;G;H;I", {"A", "B", "C", "D", "E", "F", "G", "H", "I"}}));

TEST(AddParm, GrowsByEightWhenThePositionReachesTheCapacity) {
  ParmNames t;
  short cap = 0;
  addParm(t, cap, "PRES", 0);
  EXPECT_EQ(cap, 8);
  EXPECT_EQ(t.size(), 8u);
  // Positions 1 to 7 fit the first block; position 8 equals the capacity and forces the step to
  // 16, which must keep the names already stored.
  for (short i = 1; i < 9; ++i) addParm(t, cap, "X", i);
  EXPECT_EQ(cap, 16);
  EXPECT_EQ(t[0], "PRES");
  EXPECT_EQ(t[8], "X");
}

TEST(AddParm, PositionFarPastTheCapacityStillLandsInsideTheTable) {
  ParmNames t;
  short cap = 0;
  // One call has to add several blocks: the capacity becomes 24, the first multiple of eight above
  // 20.
  addParm(t, cap, "OMEG", 20);
  EXPECT_EQ(cap, 24);
  ASSERT_EQ(t.size(), 24u);
  EXPECT_EQ(t[20], "OMEG");
  addParm(t, cap, "BAD", -1);  // no position: nothing stored
  EXPECT_EQ(cap, 24);
}

TEST(AddParm, RefusesToGrowPastTheCountRange) {
  ParmNames t;
  short cap = 0;
  // Position 32765 would need a capacity of 32768, one more than a 16-bit short can hold. The call
  // reports this and leaves both table and capacity as they were.
  const std::string err = test::capture_stderr([&] { addParm(t, cap, "X", 32765); });
  EXPECT_EQ(err, "Could not increase size of parms. This is a Bad Thing.\n");
  EXPECT_EQ(cap, 0);
  EXPECT_TRUE(t.empty());
}

// ---- registry lookups ----

class RegistryTest : public CoreState {};

TEST_F(RegistryTest, FindsNamesIgnoringCase) {
  EXPECT_EQ(getParmIndex("PRES"), -1);  // nothing installed yet
  auto s = install_sounding(test::kObservedColumns, {{1000, 100, 20, 10, 180, 10}});
  ASSERT_TRUE(s);
  struct {
    const char* name;
    int pos;
  } cases[] = {{"pres", 0}, {"PRES", 0}, {"Temp", 2}, {"SPED", 5}, {"TKEL", -1}, {"", -1}, {"PRE", -1}};
  // "PRE" must miss although it begins "PRES": names match whole, with only case ignored.
  for (const auto& c : cases) EXPECT_EQ(getParmIndex(c.name), c.pos) << c.name;
}

TEST_F(RegistryTest, SearchesOnlyTheGivenCountAndTheFirstMatch) {
  short n = 0;
  const ParmNames t = defineParms("TEMP;DWPT;TEMP", n);
  setGlobalParms(&t, 2);
  EXPECT_EQ(getParmIndex("TEMP"), 0);
  EXPECT_EQ(getParmIndex("DWPT"), 1);
  setGlobalParms(&t, 1);
  EXPECT_EQ(getParmIndex("DWPT"), -1);
  setGlobalParms(&t, 40);  // a count beyond the table reads only the table
  EXPECT_EQ(getParmIndex("DWPT"), 1);
  setGlobalParms(nullptr, 0);
  EXPECT_EQ(getParmIndex("TEMP"), -1);
}

TEST_F(RegistryTest, FreeingTheSearchedTableStopsTheSearch) {
  short n = 0;
  ParmNames t = defineParms("PRES;TEMP", n);
  setGlobalParms(&t, n);
  // The search was set on this very table and never withdrawn, so freeing it has to end the search
  // too.
  freeParms(t, n);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(getParmIndex("PRES"), -1);
}

// ---- records ----

TEST(NewSounding, RefusesEmptyShapes) {
  struct {
    short np, nl;
  } cases[] = {{0, 10}, {7, 0}, {-1, 3}, {3, -1}};
  for (const auto& c : cases) EXPECT_EQ(newSounding(c.np, c.nl), nullptr) << c.np << "x" << c.nl;
}

TEST(NewSounding, StartsMissingAndUnknown) {
  auto s = newSounding(7, 3);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->nparms, 7);
  EXPECT_EQ(s->names, ParmNames(7));
  EXPECT_EQ(s->nlev, 3);
  EXPECT_EQ(s->nlev_orig, 3);
  // Both row sets start with full shape and the missing value -9999, so a cell never filled reads
  // as missing. Latitude and longitude differ: they start at 0.
  for (const SndgRows* rows : {&s->data, &s->orig}) {
    ASSERT_EQ(rows->size(), 3u);
    for (const auto& row : *rows) EXPECT_EQ(row, std::vector<float>(7, -9999.0f));
  }
  EXPECT_EQ(s->stid, "UNKNOWN");
  EXPECT_EQ(s->data_type, -1);
  EXPECT_TRUE(s->time.empty());
  for (float r : s->reserved) EXPECT_EQ(r, -9999.0f);
  EXPECT_EQ(s->lat, 0.0f);
  EXPECT_EQ(s->lon, 0.0f);
}

TEST(PrintSounding, WritesHeaderNamesAndWorkingRows) {
  reset_core_state();
  // 20.125 is exact in binary, so two decimals is a true tie; it rounds to the even digit and
  // prints 20.12, not 20.13.
  auto s = install_sounding("PRES;TEMP", {{1000, 20.125f}, {850, -9999}});
  ASSERT_TRUE(s);
  s->stid = "OUN";
  s->time = "110522/1200";
  const std::string out = test::capture_stdout([&] { printSounding(s.get()); });
  EXPECT_EQ(out,
            "Station ID: OUN\nSounding time: 110522/1200\nSounding Data Type: -1\n"
            "Number of Parameters: 2\nNumber of Levels: 2\n"
            "     PRES     TEMP\n"
            "  1000.00    20.12\n   850.00 -9999.00\n");
  EXPECT_EQ(test::capture_stdout([] { printSounding(nullptr); }), "");
  // Runs while the record still exists, so the globals let go of it before it is destroyed at the
  // end of the scope.
  reset_core_state();
}

// ---- current sounding ----

class CurrentSoundingTest : public CoreState {};

TEST_F(CurrentSoundingTest, InstallPointsEveryGlobalAtTheRecord) {
  auto s = install_sounding(test::kObservedColumns, {{1000, 100, 20, 10, 180, 10}, {900, 980, 14, 8, 200, 20}});
  ASSERT_TRUE(s);
  EXPECT_EQ(getGlobalSounding(), s.get());
  EXPECT_EQ(globalsndg, s.get());
  // The globals point into the record itself rather than at copies, so a write through sndg
  // changes s->data.
  EXPECT_EQ(sndg, &s->data);
  EXPECT_EQ(origsndg, &s->orig);
  EXPECT_EQ(numlvl, 2);
  EXPECT_EQ(dsetparms, &s->names);
  EXPECT_EQ(ndsetparms, 6);
  EXPECT_EQ(s->nlev, 2);
  EXPECT_EQ(s->nlev_orig, 2);
}

TEST_F(CurrentSoundingTest, NoRecordChangesNothing) {
  EXPECT_EQ(getGlobalSounding(), nullptr);
  auto s = install_sounding("PRES;TEMP", {{1000, 20}});
  changeGlobalSounding(nullptr);
  EXPECT_EQ(getGlobalSounding(), s.get());
  EXPECT_EQ(numlvl, 1);
  EXPECT_EQ(getParmIndex("TEMP"), 1);
}

TEST_F(CurrentSoundingTest, OverlaySwitchesAndSwitchesBack) {
  auto a = install_sounding("PRES;TEMP", {{1000, 20}, {900, 15}});
  // The column order is reversed from the first record, so the index of PRES tells whose names are
  // being searched.
  auto b = install_sounding("TEMP;PRES", {{30, 1000}});
  EXPECT_EQ(getParmIndex("PRES"), 1);
  EXPECT_EQ(numlvl, 1);
  Sounding* kept = b.get();
  changeGlobalSounding(a.get());
  EXPECT_EQ(getParmIndex("PRES"), 0);
  EXPECT_EQ(numlvl, 2);
  changeGlobalSounding(kept);
  EXPECT_EQ(getGlobalSounding(), b.get());
  EXPECT_EQ(getParmIndex("PRES"), 1);
}

TEST_F(CurrentSoundingTest, RecordWithoutWorkingRowsIsInstalledWithAWarning) {
  auto s = newSounding(2, 1);
  ASSERT_TRUE(s);
  // Leaves the level count at 1 with no rows behind it. numlvl then still says 1 while
  // sndg_levels() says 0, so the row count, not numlvl, bounds what can be read.
  s->data.clear();
  const std::string err = test::capture_stderr([&] { changeGlobalSounding(s.get()); });
  EXPECT_EQ(err, "changeGlobalSounding: sndg is NULL\n");
  EXPECT_EQ(getGlobalSounding(), s.get());
  EXPECT_EQ(numlvl, 1);
  EXPECT_EQ(sndg_levels(), 0);  // nothing to read, and nothing read
  EXPECT_EQ(sndg_value(0, 0), -9999.0f);
}

TEST_F(CurrentSoundingTest, FreeingTheCurrentRecordEmptiesTheCurrentSounding) {
  auto other = install_sounding("PRES", {{500}});
  auto s = install_sounding("PRES;TEMP", {{1000, 20}});
  // Takes the owning pointer by reference and leaves it null. The current sounding becomes empty;
  // it does not fall back to the one installed before.
  freeSounding(s);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(getGlobalSounding(), nullptr);
  EXPECT_EQ(sndg, nullptr);
  EXPECT_EQ(origsndg, nullptr);
  EXPECT_EQ(numlvl, 0);
  EXPECT_EQ(getParmIndex("PRES"), -1);
  EXPECT_EQ(i_temp(1000, 0), -9999.0f);
  // Freeing a record that is not current leaves the current one alone.
  changeGlobalSounding(other.get());
  auto spare = newSounding(1, 1);
  freeSounding(spare);
  safefree(spare);
  EXPECT_EQ(getGlobalSounding(), other.get());
}

class ResetSoundingDataTest : public CoreState {};

TEST_F(ResetSoundingDataTest, RestoresLoadedRowsAfterRemovalAndAfterResampling) {
  auto s = install_sounding("PRES;TEMP", {{1000, 20}, {900, 14}, {800, 8}});
  (*sndg)[0][1] = 35;
  remove_sndg_level(1);
  // The record now carries the working count, so a reset that trusted nlev instead of the loaded
  // count would not return to three levels.
  s->nlev = numlvl;
  resetSoundingData();
  ASSERT_EQ(s->data.size(), 3u);
  EXPECT_EQ(s->data, s->orig);
  EXPECT_EQ(numlvl, 3);
  EXPECT_EQ(s->nlev, 3);
  EXPECT_EQ(sndg, &s->data);

  // The opposite direction: resampling makes the working table longer than the loaded one, and the
  // reset must shrink it again.
  interp_sndg();
  EXPECT_GT(numlvl, 3);
  resetSoundingData();
  EXPECT_EQ(s->data, s->orig);
  EXPECT_EQ(numlvl, 3);
}

TEST_F(ResetSoundingDataTest, WithoutACurrentRecordDoesNothing) {
  resetSoundingData();
  EXPECT_EQ(getGlobalSounding(), nullptr);
  EXPECT_EQ(numlvl, 0);
}

// ---- fixed-width row operations ----

class FixedWidthTest : public CoreState {
 protected:
  // Seven columns, vertical motion first.
  std::unique_ptr<Sounding> seven() {
    return install_sounding("OMEG;PRES;HGHT;TEMP;DWPT;DRCT;SPED",
                            {{-1, 1000, 100, 20, 10, 180, 10}, {-2, 900, 980, 14, 8, 200, 20}});
  }
};

TEST_F(FixedWidthTest, SaveAndRestoreMoveTheFirstSevenPositions) {
  auto s = seven();
  (*sndg)[1][3] = 99;
  save_origsndg();
  EXPECT_EQ(origlvl, 2);
  EXPECT_EQ(s->orig[1][3], 99);
  (*sndg)[1][3] = 0;
  // Spoils the level count on purpose; the restore must bring back 2 from origlvl, which the save
  // recorded.
  numlvl = 1;
  restore_origsndg();
  EXPECT_EQ(numlvl, 2);
  EXPECT_EQ((*sndg)[1][3], 99);
}

TEST_F(FixedWidthTest, CleanUvvsClearsPositionZero) {
  auto s = seven();
  // Works by position, not name: whatever is in column 0 of the working rows becomes missing, and
  // the loaded rows keep their value.
  clean_uvvs();
  EXPECT_EQ(s->data[0][0], -9999.0f);
  EXPECT_EQ(s->data[1][0], -9999.0f);
  EXPECT_EQ(s->data[0][1], 1000.0f);
  EXPECT_EQ(s->orig[0][0], -1.0f);
}

TEST_F(FixedWidthTest, CopyGoesToTheSecondTableOnlyWhenThereIsOne) {
  auto s = seven();
  copy_sndg();  // no second table: nothing to do
  // The copy is cut to the smaller shape both ways: from two rows of seven values, only the first
  // four values of the first row arrive.
  SndgRows second(1, std::vector<float>(4, 0.0f));  // fewer and shorter rows
  sndg2 = &second;
  copy_sndg();
  EXPECT_EQ(second, SndgRows(1, std::vector<float>({-1, 1000, 100, 20})));
}

TEST_F(FixedWidthTest, LeaveRecordsWithFewerThanSevenColumnsAlone) {
  // With six columns, position 0 is pressure, which clean_uvvs would wipe if it did not check the
  // width. Temperature is set to 25 in the working rows against 20 loaded, so a save or a restore
  // that went ahead would show.
  auto s = install_sounding(test::kObservedColumns, {{1000, 100, 20, 10, 180, 10}, {900, 980, 14, 8, 200, 20}});
  SndgRows second(2, std::vector<float>(6, 0.0f));
  sndg2 = &second;
  (*sndg)[0][2] = 25;
  const SndgRows before = s->data;
  save_origsndg();
  clean_uvvs();
  copy_sndg();
  restore_origsndg();
  EXPECT_EQ(s->orig[0][2], 20.0f);
  EXPECT_EQ(s->data, before);  // the pressures survive clean_uvvs
  EXPECT_EQ(second, SndgRows(2, std::vector<float>(6, 0.0f)));
}

TEST_F(FixedWidthTest, StayInsideTablesOfDifferentLengths) {
  auto s = seven();
  // The save must fill only the one loaded row and not lengthen that table.
  s->orig.resize(1);  // fewer loaded rows than working rows
  save_origsndg();
  EXPECT_EQ(s->orig.size(), 1u);
  // The restore limits the claimed five levels to the two rows present, so numlvl ends at 2.
  origlvl = 5;  // more than the working table holds
  restore_origsndg();
  EXPECT_EQ(numlvl, 2);
  EXPECT_EQ(sndg_levels(), 2);
}

TEST(CoreSettings, ResetRestoresInitialValues) {
  // Each setting gets a value unlike its initial one, so any that the reset skipped would be
  // caught.
  st_dir = 1;
  st_spd = 2;
  bd_dir = 3;
  bd_spd = 4;
  p_bot = 5;
  p_top = 6;
  mu_layer = 7;
  mml_layer = 8;
  user_level = 9;
  origlvl = 3;
  reset_core_state();
  for (float v : {st_dir, st_spd, bd_dir, bd_spd, p_bot, p_top}) EXPECT_EQ(v, -999.0f);
  EXPECT_EQ(mu_layer, 400.0f);
  EXPECT_EQ(mml_layer, 100.0f);
  EXPECT_EQ(user_level, 850.0f);
  EXPECT_EQ(origlvl, 0);
  EXPECT_EQ(sndg2, nullptr);
  EXPECT_EQ(getGlobalSounding(), nullptr);
}

}  // namespace
}  // namespace broma
