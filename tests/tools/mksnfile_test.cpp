/*
 * Runs the mksnfile program on sounding texts and reads the resulting file back through the dm
 * library. The round-trip tests compare the headers and data words with values worked out from the
 * text, in both byte orders and for a station given on the command line. The last test checks exit
 * statuses and messages for refused input. The dm routines keep open files in global tables, so
 * the fixture clears that state around each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "support/dm_writer.h"
#include "support/sn_convert.h"
#include "support/soundings.h"
#include "support/test_util.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

namespace broma {
namespace {

// Deliberately out of time order: the rows of the file must still come out as 1999, 2011, 2013.
const char* const kSoundings[] = {"OUN_2011052212.txt", "OUN_1999050400.txt", "OUN_2013012012.txt"};

// Runs the converter; its exit status (-1 when it did not run), with what
// it wrote on standard error in err.
int run(const std::vector<std::string>& args, std::string& err) {
  std::vector<std::string> argv = {BROMA_MKSNFILE};
  argv.insert(argv.end(), args.begin(), args.end());
  return test::run_command(argv, &err);
}

// Copies the bytes in memory order, so the text reads correctly only if the word was not
// byte-swapped as a number would be.
std::string text_of(int word) {
  char c[4];
  std::memcpy(c, &word, 4);
  return std::string(c, 4);
}

class Mksnfile : public ::testing::Test {
 protected:
  // The tests leave their file open and then read it as file 1 and through index 0 of the global
  // tables; without the reset an earlier file could hold that place.
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    reset_dm_state();
    reset_dp_state();
    reset_er_state();
    reset_fl_state();
  }
  std::vector<std::string> inputs() const {
    std::vector<std::string> v;
    for (const char* s : kSoundings) v.push_back(test::data_path(std::string("soundings/") + s));
    return v;
  }
  test::TempDir td;
  test::ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
};

class MksnfileByteOrder : public Mksnfile, public ::testing::WithParamInterface<bool> {};

// Only the kmachn check depends on the parameter. Numbers and text must read back the same from
// both files, so the reader has to undo the byte order of the -b file.
TEST_P(MksnfileByteOrder, SoundingsReadBackWordForWord) {
  const bool big = GetParam();
  const std::string out = td.file("oun.snd");
  std::vector<std::string> args = {"-o", out};
  if (big) args.push_back("-b");
  for (const std::string& s : inputs()) args.push_back(s);
  std::string err;
  ASSERT_EQ(run(args, err), 0) << err;

  int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 0;
  dm_open_(out, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(std::vector<int>({ift, nr, nc, np}), std::vector<int>({2, 3, 1, 1}));
  EXPECT_EQ(dmlabl[0].kmachn, big ? 3 : 11);
  EXPECT_EQ(dmpart[0][0].kprtnm, "SNDT");
  EXPECT_EQ(dmpart[0][0].klnhdr, 1);
  EXPECT_EQ(dmpart[0][0].kprmnm[4], "SPED");
  const DmHeader& stn = dmhdrs[0].kheadr[3];
  EXPECT_EQ(text_of(stn[1]), "OUN ");
  // Latitude and longitude are stored as whole hundredths of a degree: 3518 is 35.18 and -9744 is
  // -97.44.
  EXPECT_EQ(std::vector<int>(stn.begin() + 2, stn.begin() + 6), std::vector<int>({72357, 3518, -9744, 357}));
  EXPECT_EQ(text_of(stn[6]), "OK  ");
  EXPECT_EQ(text_of(stn[7]), "US  ");

  // Rows in time order; each cell's record holds the text's levels.
  const int dates[] = {990504, 110522, 130120};
  // The dates keep two year digits, so 990504 must sort before 110522 although it is the larger
  // number.
  const int times[] = {0, 1200, 1200};
  const char* files[] = {"OUN_1999050400.txt", "OUN_2011052212.txt", "OUN_2013012012.txt"};
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(files[r - 1]);
    EXPECT_EQ(dmhdrs[0].kheadr[r - 1][1], dates[r - 1]);
    EXPECT_EQ(dmhdrs[0].kheadr[r - 1][2], times[r - 1]);
    std::vector<std::vector<float>> rows;
    ASSERT_TRUE(test::read_sounding_rows(test::data_path(std::string("soundings/") + files[r - 1]), rows));
    int ptr = 0;
    // With one column and one part, the data pointers lie one word per row from kpdata on; row 3
    // has its pointer at kpdata + 2.
    dm_rint_(1, dmlabl[0].kpdata + (r - 1), 1, std::span(&ptr, 1), iret);
    std::array<int, 2> lh{};
    dm_rint_(1, ptr, 2, lh, iret);
    // The length word counts the single header word and six values per level but not itself: 2
    // levels would give 1 + 12 = 13.
    EXPECT_EQ(lh[0], static_cast<int>(1 + 6 * rows.size()));
    EXPECT_EQ(lh[1], times[r - 1]);
    std::vector<float> v(6 * rows.size());
    // The values start after the length word and the header word, hence ptr + 2.
    dm_rflt_(1, ptr + 2, static_cast<int>(v.size()), v, iret);
    ASSERT_EQ(iret, 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const std::vector<float>& t = rows[k];  // PRES HGHT TEMP DWPT DRCT SKNT
      // A missing speed has to stay exactly -9999; scaling it from knots would turn it into an
      // ordinary-looking number.
      const float sped = t[5] == -9999.0f ? -9999.0f : t[5] * test::kSnKnotsToMs;
      const std::vector<float> want = {t[0], t[2], t[3], t[4], sped, t[1]};
      ASSERT_EQ(std::vector<float>(v.begin() + 6 * k, v.begin() + 6 * k + 6), want) << "level " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OwnAndBigEndian, MksnfileByteOrder, ::testing::Bool());

TEST_F(Mksnfile, StationsFromTheCommandLine) {
  const std::string in = td.write("ABCDEFG_2024030100.txt",
                                  "   PRES   HGHT   TEMP   DWPT   RELH   MIXR   DRCT   SKNT\n"
                                  " 1000.0    100   10.0    5.0                   90     10\n"
                                  "  500.0   5500  -20.0                         270\n");
  const std::string out = td.file("x.snd");
  std::string err;
  ASSERT_EQ(run({"-s", "ABCDEFG,12345,40.5,-105.25,1600,CO,US", "-o", out, in}, err), 0) << err;
  int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 0;
  dm_open_(out, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
  ASSERT_EQ(iret, 0);
  // Seven characters do not fit one four-byte word, so the identifier takes a second key, STD2,
  // and the station number moves from word 2 to word 3.
  EXPECT_EQ(dmkeys[0].kkcol[1], "STD2");
  const DmHeader& stn = dmhdrs[0].kheadr[1];
  EXPECT_EQ(text_of(stn[1]) + text_of(stn[2]), "ABCDEFG ");
  EXPECT_EQ(std::vector<int>(stn.begin() + 3, stn.begin() + 7), std::vector<int>({12345, 4050, -10525, 1600}));
  EXPECT_EQ(dmhdrs[0].kheadr[0][1], 240301);
  // Two levels of six values: v[0] to v[5] are the 1000 level and v[6] to v[11] the 500 level, so
  // v[8] and v[10] are the second level's dew point and speed.
  std::vector<float> v(12);
  int p = 0;
  dm_rint_(1, dmlabl[0].kpdata, 1, std::span(&p, 1), iret);
  dm_rflt_(1, p + 2, 12, v, iret);
  EXPECT_EQ(v[2], 5.0f);
  EXPECT_EQ(v[4], 10.0f * test::kSnKnotsToMs);
  EXPECT_EQ(v[8], -9999.0f);   // blank dew point
  EXPECT_EQ(v[10], -9999.0f);  // blank speed
}

TEST_F(Mksnfile, RefusesWhatItCannotWrite) {
  std::string err;
  // Status 2 stands for a wrong command line, status 1 for input that cannot be converted.
  EXPECT_EQ(run({}, err), 2);
  EXPECT_NE(err.find("usage: mksnfile"), std::string::npos);
  EXPECT_EQ(run({"-o", td.file("x"), td.write("bad name.txt", "")}, err), 1);
  EXPECT_NE(err.find("STID_YYYYMMDDHH"), std::string::npos);
  const std::string unknown = td.write("XYZ_2024030100.txt", " 1000.0    100   10.0    5.0\n");
  EXPECT_EQ(run({"-o", td.file("x"), unknown}, err), 1);
  EXPECT_NE(err.find("station XYZ"), std::string::npos);
  // The same file as before now ends with 2, because the incomplete -s value is refused as a
  // command-line error.
  EXPECT_EQ(run({"-s", "XYZ,1,2", "-o", td.file("x"), unknown}, err), 2);
}

}  // namespace
}  // namespace broma
