// The converter's file of the three real soundings, read as the loader
// reads it.
#include <string>
#include <vector>

#include "common/field.h"
#include "snlib/sn.h"
#include "support/sn_convert.h"
#include "support/soundings.h"
#include "support/test_util.h"
#include "zavlib/dm/dm_fixture.h"

namespace broma {
namespace {

// The converter's path goes in front of the caller's arguments as the program to run, so tests
// pass just options and inputs. The value returned is what run_command gives, 0 on success.
int run_converter(std::vector<std::string> args) {
  args.insert(args.begin(), BROMA_MKSNFILE);
  return test::run_command(args);
}

std::string sounding(const char* name) { return test::data_path(std::string("soundings/") + name); }

class SnConverted : public test::DmTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    reset_sn_state();
  }
  // Reverse order of SetUp: the sounding state is reset while the base fixture still stands.
  void TearDown() override {
    reset_sn_state();
    DmTest::TearDown();
  }
  // As a member this is set before SetUp runs and stays set until the fixture is destroyed, after
  // TearDown.
  test::ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
};

TEST_P(SnConverted, OpensSelectsAndReadsTheReports) {
  // The inputs are given as 2011, 2013, 1999, so the time list below also proves that the times
  // are sorted.
  const std::string file = td.file("oun.snd");
  std::vector<std::string> args = {"-o", file, sounding("OUN_2011052212.txt"), sounding("OUN_2013012012.txt"),
                                   sounding("OUN_1999050400.txt")};
  if (GetParam()) args.push_back("-b");
  ASSERT_EQ(run_converter(args), 0);

  int isnfln = 0, iflsrc = 0, nparm = 0, ivert = 0, iret = 0;
  bool mrgdat = false;
  std::vector<std::string> parms = fields(44, 4);
  sn_opnf_(file, false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_TRUE(mrgdat);
  EXPECT_EQ(ivert, 1);
  EXPECT_EQ(std::vector<std::string>(parms.begin(), parms.begin() + nparm),
            (std::vector<std::string>{"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}));

  std::vector<std::string> times = fields(200, 20);
  int ntime = 0;
  sn_gtim_(isnfln, 200, ntime, times, iret);
  ASSERT_EQ(ntime, 3);
  // Two-digit years must sort by age: 99 comes before 11 and 13, which a plain comparison of the
  // numbers would reverse.
  EXPECT_EQ(fsig(times[0]), "990504/0000");
  EXPECT_EQ(fsig(times[1]), "110522/1200");
  EXPECT_EQ(fsig(times[2]), "130120/1200");

  // Listed in the order of the sorted times, not of the converter's arguments, so that files[t]
  // belongs to times[t].
  const char* files[] = {"OUN_1999050400.txt", "OUN_2011052212.txt", "OUN_2013012012.txt"};
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(files[t]);
    sn_stim_(isnfln, times[t], iret);
    ASSERT_EQ(iret, 0);
    std::string stid(8, ' ');
    int stnm = 0;
    float lat = 0, lon = 0, elv = 0;
    sn_sstn_(isnfln, "oun", stid, stnm, lat, lon, elv, iret);
    ASSERT_EQ(iret, 0);
    EXPECT_EQ(stid, "OUN     ");
    EXPECT_EQ(stnm, 72357);
    EXPECT_EQ(lat, 35.18f);
    EXPECT_EQ(lon, -97.44f);
    EXPECT_EQ(elv, 357.0f);
    bool has = false;
    sn_qdat_(isnfln, has, iret);
    EXPECT_TRUE(has);

    std::vector<std::vector<float>> rows;
    ASSERT_TRUE(test::read_sounding_rows(sounding(files[t]), rows));
    std::vector<int> hdr(1);
    // Room for 500 levels of six values.
    std::vector<float> data(6 * 500);
    int nword = 0;
    dm_rdtr_(isnfln, sncmn.krow[0], sncmn.kcol[0], "SNDT", hdr, data, nword, iret);
    ASSERT_EQ(iret, 0);
    EXPECT_EQ(hdr[0], t == 0 ? 0 : 1200);
    ASSERT_EQ(nword, static_cast<int>(6 * rows.size()));
    for (std::size_t l = 0; l < rows.size(); ++l) {
      const std::vector<float>& r = rows[l];  // PRES HGHT TEMP DWPT DRCT SKNT
      // A missing speed is passed through undivided, or it would no longer equal the -9999 of the
      // text row. Other speeds went from knots to metres per second and back, hence the tolerance
      // below.
      const float knots = data[6 * l + 4] == -9999.0f ? -9999.0f : data[6 * l + 4] / test::kSnKnotsToMs;
      EXPECT_EQ(data[6 * l], r[0]) << l;
      EXPECT_EQ(data[6 * l + 1], r[2]) << l;
      EXPECT_EQ(data[6 * l + 2], r[3]) << l;
      EXPECT_EQ(data[6 * l + 3], r[4]) << l;
      EXPECT_NEAR(knots, r[5], 1e-3f) << l;
      EXPECT_EQ(data[6 * l + 5], r[1]) << l;
    }
  }
  sn_clos_(isnfln, iret);
  EXPECT_EQ(iret, 0);
}

INSTANTIATE_TEST_SUITE_P(OwnAndBigEndian, SnConverted, ::testing::Bool());

}  // namespace
}  // namespace broma
