/*
 * Tests the conversion between date/times and file names through templates, and the directory
 * scans that use such templates. The name tests are tables of inputs and expected results. The
 * scan tests fill a temporary directory, list it with different selection and sort functions, and
 * compare the names in order. The scans keep their path and search string in globals, which the
 * tests also inspect: the path remains after a scan, the search string does not.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_util.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/db/db.h"

namespace broma {
namespace {

using test::ScopedEnv;
using test::TempDir;

std::vector<std::string> names(const std::vector<CflDirent>& l) {
  std::vector<std::string> out;
  for (const auto& d : l) out.push_back(d.d_name);
  return out;
}

// Two-digit years from 51 up belong to 1900 and 50 to 2000, as the cases for 1951 and 2050 show.
// In 99_19YY the year digits went into the leading YY, so the later YYYY got only its century.
// Forecast hours are brought to three digits whether the time says F6, F06 or F0630, and FF takes
// the last two of them: F120 gives 120 for FFF and 20 for FF.
TEST(CflMnam, BuildsNamesFromTemplates) {
  const struct {
    const char* dattim;
    const char* templt;
    const char* want;
  } cases[] = {
      {"240305/1200F006", "YYYYMMDD_HHfFFF.grd", "20240305_12f006.grd"},
      {"510305/1200", "YYYYMMDD", "19510305"},
      {"500305/1200", "YYYYMMDD", "20500305"},
      {"990305/1200", "YY_YYYY", "99_19YY"},  // each token at its first occurrence only
      {"240305/1230", "gfs.MMMDD.HHNN", "gfs.Mar05.1230"},
      {"240305/1230", "NNN-DWK-DWU", "MAR-Tue-TUE"},
      {"241219/0000", "DWKDD", "Thu19"},
      {"550101/0000", "YYYY_DWK", "1955_Sat"},  // weekday of the year the name shows
      {"241305/1200", "MMM", "13M"},  // no month 13: MM takes the token's first letters
      {"240305/1200F6", "FFF_FF", "006_06"},
      {"240305/1200F06", "FFF_FF", "006_06"},
      {"240305/1200F0630", "FFF_FF", "006_06"},
      {"240305/1200F00630", "FFF_FF", "006_06"},
      {"240305/1200F120", "fFFF.FF", "f120.20"},
      {"240305/1200", "a_FFF", "a_FFF"},
      {"240305/1200F", "a_FFF", "a_FFF"},
      // Positions the date/time lacks leave their tokens.
      {"2403", "YYYYMMDDHHNN", "202403DDHHNN"},
      {"", "YYYYMMDD", "YYYYMMDD"},
      {"ab0305/1200", "YYYY-DWK", "abYY-DWK"},
  };
  for (const auto& c : cases) {
    std::string f = "old";
    int iret = 99;
    cfl_mnam(c.dattim, c.templt, f, iret);
    EXPECT_EQ(f, c.want) << c.dattim << " " << c.templt;
    EXPECT_EQ(iret, 0);
  }
}

// Fields the template lacks come from the default: mar05 over 991231/2359 gives 990305/2359. A
// forecast hour appears in the result only if the default has an F part, even when the name
// contains one. On an error the fields read so far are kept, as in 000300/0000 for month 03 and an
// unreadable day.
TEST(CflMdat, ReadsDatesFromNames) {
  const struct {
    const char* filnam;
    const char* templt;
    const char* defdat;
    const char* want;
    int iret;
  } cases[] = {
      {"/d/gfs_2024030512.grd", "gfs_YYYYMMDDHH.grd", "000000/0000", "240305/1200", 0},
      {"data_mar05.txt", "data_MMMDD.txt", "000000/0000", "000305/0000", 0},
      {"DATA:data_MAR05.txt", "data_MMMDD.txt", "991231/2359", "990305/2359", 0},
      {"data_mai05.txt", "data_MMMDD.txt", "000000/0000", "000000/0000", CFL_BAD_TEMPLATE_FIELD},
      {"data_03x5.txt", "data_MMDD.txt", "000000/0000", "000300/0000", CFL_BAD_TEMPLATE_FIELD},
      {"x_24030512_06", "x_YYMMDDHH_FF", "000000/0000F000", "240305/1200F006", 0},
      {"gfs_2024030512f018", "gfs_YYYYMMDDHHfFFF", "000000/0000F000", "240305/1200F018", 0},
      {"gfs_2024030512f018", "gfs_YYYYMMDDHHfFFF", "000000/0000", "240305/1200", 0},
      {"eta_2403051230.grd", "eta_YYMMDDHHNN.grd", "000000/0000", "240305/1230", 0},
      // A "*" stands for what makes the name and the template end together.
      {"run42_20240305.grd", "run*_YYYYMMDD.grd", "000000/0000", "240305/0000", 0},
      {"run_20240305.grd", "run*_YYYYMMDD.grd", "000000/0000", "240305/0000", 0},
      {"20240305_anything", "YYYYMMDD*", "000000/0000", "240305/0000", 0},
      // Names shorter than the template positions are refused.
      {"gfs_20240", "gfs_YYYYMMDDHH.grd", "000000/0000", "240000/0000", CFL_BAD_TEMPLATE_FIELD},
      {"gfs", "gfs_YYYYMMDDHH.grd", "000000/0000", "000000/0000", CFL_BAD_TEMPLATE_FIELD},
      {"x_2403051", "x_YYMMDDHH", "000000/0000", "240305/0000", CFL_BAD_TEMPLATE_FIELD},
      {"a*", "a*YYYYMMDD", "000000/0000", "000000/0000", CFL_BAD_TEMPLATE_FIELD},
      // The template text inside the name: the second "-" field holds the time.
      {"/d/gfs-20240305_1200f006-grid", "gfs", "000000/0000F000", "240305/1200F006", 0},
      {"/d/gfs.grd", "gfs", "000000/0000", "000000/0000", CFL_BAD_TEMPLATE_FIELD},
  };
  for (const auto& c : cases) {
    std::string d = "old";
    int iret = 99;
    cfl_mdat(c.filnam, c.templt, c.defdat, d, iret);
    EXPECT_EQ(d, c.want) << c.filnam << " " << c.templt;
    EXPECT_EQ(iret, c.iret) << c.filnam << " " << c.templt;
  }
}

class CflScan : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scan globals outlive a test, so a path or search string left by an earlier one is
    // cleared before the next begins.
    reset_cfl_state();
    reset_db_state();
  }
  void TearDown() override { reset_db_state(); }

  // Sets the modification time of a file, seconds after an epoch.
  void age(const std::string& name, long seconds) {
    // The first entry is the access time and the second the modification time; both get the same
    // value.
    const timeval tv[2] = {{1700000000 + seconds, 0}, {1700000000 + seconds, 0}};
    ASSERT_EQ(::utimes(dir_.file(name).c_str(), tv), 0);
  }

  TempDir dir_;
};

TEST_F(CflScan, TemplateListingInBothOrders) {
  // Only two of these fit the template. The others have a letter where a digit belongs, a leading
  // dot, too few digits, or text after the template's end, which shows that the whole name must
  // match.
  for (const char* f : {"20240102.txt", "20240101.txt", "2024010a.txt", ".20240101.txt",
                        "2024.txt", "20240101.txt.bak", "notes.txt"})
    dir_.write(f, "x");
  std::vector<CflDirent> l;
  int nfile = 0, iret = 99;
  cfl_scnt(dir_.path(), "YYYYMMDD.txt", 1, l, nfile, iret);
  EXPECT_EQ(names(l), (std::vector<std::string>{"20240101.txt", "20240102.txt"}));
  EXPECT_EQ(nfile, 2);
  EXPECT_EQ(iret, 0);
  // The same vector is passed again without clearing it: a scan replaces the list and does not
  // append.
  cfl_scnt(dir_.path(), "YYYYMMDD.txt", -1, l, nfile, iret);
  EXPECT_EQ(names(l), (std::vector<std::string>{"20240102.txt", "20240101.txt"}));

  // Month names, weekdays and wildcards of the template itself.
  for (const char* f : {"gfs_Mar05_Tue_f006.grd", "gfs_mar05_tue_f06.grd", "gfs_0305_Tue_f006.grd"})
    dir_.write(f, "x");
  // Month and weekday names match only in the template's own capitalization, and FFF needs three
  // digits, so the lower-case name with f06 drops out on several counts.
  cfl_scnt(dir_.path(), "gfs_MMMDD_DWK_fFFF.*", 0, l, nfile, iret);
  EXPECT_EQ(names(l), std::vector<std::string>{"gfs_Mar05_Tue_f006.grd"});
  // Two question marks stand for exactly two characters: f06 fits and f006 does not.
  cfl_scnt(dir_.path(), "*_f??.grd", 0, l, nfile, iret);
  EXPECT_EQ(names(l), std::vector<std::string>{"gfs_mar05_tue_f06.grd"});
  EXPECT_FALSE(_cflrdirSchstr.has_value());  // only during a scan
  EXPECT_EQ(_cflrdirPath, dir_.path());
}

TEST_F(CflScan, LongTemplatesAndPaths) {
  // A pattern far beyond the old 243 characters, and a 5000-character path.
  const std::string tail(200, 'a');
  // Ten digits, 200 letters and the extension make a name of 214 characters, still within the 255
  // that common file systems allow.
  dir_.write("2024010112" + tail + ".txt", "x");
  std::vector<CflDirent> l;
  int nfile = 0, iret = 99;
  cfl_scnt(dir_.path(), "YYYYMMDDHH" + tail + ".txt", 0, l, nfile, iret);
  EXPECT_EQ(nfile, 1);
  cfl_scnt(dir_.path() + "/" + std::string(5000, 'd'), "YYYY", 0, l, nfile, iret);
  // A directory that cannot be read is told by the count of -1 alone; the status stays 0, so
  // callers have to look at nfile.
  EXPECT_EQ(nfile, -1);
  EXPECT_TRUE(l.empty());
  EXPECT_EQ(iret, 0);
}

TEST_F(CflScan, UnreadableAndVirtualDirectories) {
  // The stale entry shows that a failed scan empties the list as well.
  std::vector<CflDirent> l = {{"stale"}};
  int nfile = 0, iret = 99;
  cfl_scnt(dir_.file("missing"), "YYYY", 0, l, nfile, iret);
  EXPECT_EQ(nfile, -1);
  EXPECT_TRUE(l.empty());
  {
    ScopedEnv unset("BROMA_SCAN_UNSET", std::nullopt);
    cfl_scnt("$BROMA_SCAN_UNSET/x", "YYYY", 0, l, nfile, iret);
    // An unset variable in the path gives a count of 0, unlike the -1 of the missing directory
    // above.
    EXPECT_EQ(nfile, 0);
  }
  // A path with V2DB in it is not opened as a local directory: it would give -1 if it were, as no
  // such directory is set up here.
  cfl_scnt("/srv/V2DB/gfs", "YYYY", 0, l, nfile, iret);
  EXPECT_EQ(nfile, 0);
  EXPECT_EQ(iret, 0);
}

TEST_F(CflScan, SelectionRules) {
  dir_.write("run_a.dat", "x");
  dir_.write("run_b.dat", "x");
  dir_.write("other.dat", "x");
  // Writing a file below run_dir creates the directory itself, which is the entry the scans are
  // meant to see.
  dir_.write("run_dir/f", "x");
  dir_.write("dir_x/f", "x");
  dir_.write(".run_hidden", "x");
  ScopedEnv env("BROMA_SCAN_DIR", dir_.path());
  std::vector<CflDirent> l;
  // The three visible names with run in them, the directory included; .run_hidden contains the
  // text as well but is left out for its leading dot.
  EXPECT_EQ(cfl_scandir("$BROMA_SCAN_DIR", "run", _selectdir, _alphasort, l), 3);
  EXPECT_EQ(names(l), (std::vector<std::string>{"run_a.dat", "run_b.dat", "run_dir"}));
  EXPECT_EQ(_cflrdirPath, dir_.path());
  // An empty search string accepts any visible name: six entries less the hidden one make 5.
  EXPECT_EQ(cfl_scandir(dir_.path(), "", _selectdir, _alphasort, l), 5);
  cfl_scandir(dir_.path(), "run", _selectdirOnly, _alphasort, l);
  EXPECT_EQ(names(l), std::vector<std::string>{"run_dir"});
  cfl_scandir(dir_.path(), "", _selectdirOnly, _ralphasort, l);
  EXPECT_EQ(names(l), (std::vector<std::string>{"run_dir", "dir_x"}));
  // This selection drops directories, so run_dir is missing although it fits the search string.
  cfl_scandir(dir_.path(), "run", _selectdirExcd, _ralphasort, l);
  EXPECT_EQ(names(l), (std::vector<std::string>{"run_b.dat", "run_a.dat"}));
  // Here the string is a pattern: run_dir fails because the d after the underscore is not in the
  // set [ab].
  cfl_scandir(dir_.path(), "r?n_[ab]*", _selecttmplt, _alphasort, l);
  EXPECT_EQ(names(l), (std::vector<std::string>{"run_a.dat", "run_b.dat"}));
  EXPECT_FALSE(_cflrdirSchstr.has_value());
}

TEST_F(CflScan, DateOrders) {
  // The ages give b, c, a from oldest to newest, which differs from both alphabetical orders, so a
  // sort by name could not pass for a sort by date.
  for (const char* f : {"b", "c", "a"}) dir_.write(f, "x");
  age("a", 300);
  age("b", 100);
  age("c", 200);
  // An entry without a status (a dangling link) comes last in both orders.
  ASSERT_EQ(::symlink(dir_.file("nowhere").c_str(), dir_.file("d").c_str()), 0);
  std::vector<CflDirent> l;
  EXPECT_EQ(cfl_scandir(dir_.path(), "", _selectdir, _datesort, l), 4);
  EXPECT_EQ(names(l), (std::vector<std::string>{"b", "c", "a", "d"}));
  // The reversed order is not simply the first list backwards: d has no time to compare and stays
  // at the end.
  cfl_scandir(dir_.path(), "", _selectdir, _rdatesort, l);
  EXPECT_EQ(names(l), (std::vector<std::string>{"a", "c", "b", "d"}));
  // The kind rules drop it.
  EXPECT_EQ(cfl_scandir(dir_.path(), "", _selectdirExcd, _alphasort, l), 3);
}

// The server's listing itself is the back end's (its tests run it against
// a fake server); what the scan decides is which directories go there.
TEST_F(CflScan, VirtualDirectoriesGoToTheDataServer) {
  std::vector<CflDirent> l = {{"stale"}};
  // A name of two layers is refused before any query.
  EXPECT_EQ(cfl_scandir("/any/V2DB_CONF/x", "gfs/x", _selectdir, _alphasort, l), -1);
  EXPECT_TRUE(l.empty());
  // Another V2DB directory lists nothing.
  EXPECT_EQ(cfl_scandir("/any/V2DB_OTHER", "gfs", _selectdir, _alphasort, l), 0);
}

}  // namespace
}  // namespace broma
