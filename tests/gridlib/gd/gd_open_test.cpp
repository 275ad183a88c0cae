/*
 * Exercises opening, closing and looking up grid files by name, slot and access number. A test
 * writes files, opens them through the open helper, which yields the access number or 0 on
 * failure, and then inspects the shared tables: iflacc and gdflnm in grdcmn, igrdfn in zavbdta.
 * There are three slots; a free one has access number 0 and file number -1. Numbers 1 to 3 are
 * read as slots, so the first number handed out is 4. Failed opens must leave nothing held.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "common/field.h"
#include "gd_fixture.h"

namespace broma {
namespace {

using test::GdTest;
using test::GridFileDesc;
using test::GridRecord;

using GdOpen = GdTest;

TEST_P(GdOpen, SameNameSameFileOtherSpellingAnother) {
  const std::string a = write(desc());
  EXPECT_EQ(open(a), 4);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(nav[1], test::nav_block(desc().nav)[1]);  // the name's bits as stored
  EXPECT_EQ(nav[4], 3.0f);
  EXPECT_EQ(nav[13], 0.0f);
  EXPECT_EQ(anl[2], 3.5f);
  EXPECT_EQ(anl[3], 0.0f);
  // Wiping the block before the second open proves that it is filled again even when the file is
  // already open and keeps its number.
  std::fill(nav.begin(), nav.end(), -1.0f);
  EXPECT_EQ(open(a + "  "), 4);  // trailing blanks do not count
  EXPECT_EQ(nav[4], 3.0f);
  // The path reaches the same file on disk but differs as text, and names are compared as text, so
  // it gets a new number and a second slot.
  const std::string dotted = td.path() + "/./a.grd";
  EXPECT_EQ(open(dotted), 5);
  EXPECT_EQ(grdcmn.gdflnm[0], a);
  EXPECT_EQ(grdcmn.gdflnm[1], dotted);
  EXPECT_EQ(zavbdta.igrdfn[1], 2);
}

TEST_P(GdOpen, BlocksAreBoundedByTheLimitsAndTheSpans) {
  const std::string a = write(desc());
  int iacss = 0, mxgrd = 0, iret = 0;
  // The limits are 3 analysis words and 0 navigation words, and the smaller of limit and room
  // wins: min(3, 2) = 2 words are copied to small_anl, while min(0, 5) = 0 leaves small_nav at its
  // filler.
  std::vector<float> small_anl(2, -1.0f), small_nav(5, -1.0f);
  test::capture_stdout([&] { gd_open_(a, false, 3, 0, iacss, small_anl, small_nav, mxgrd, iret); });
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(small_anl, (std::vector<float>{1.5f, 2.5f}));
  EXPECT_EQ(small_nav, std::vector<float>(5, -1.0f));
}

TEST_P(GdOpen, AccessNumbersAreNeverReused) {
  const std::string a = write(desc()), b = write(desc(), "b.grd");
  EXPECT_EQ(open(a), 4);
  int iret = 0;
  gd_clos_(4, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(dm_free());
  EXPECT_EQ(grdcmn.iflacc[0], 0);
  EXPECT_TRUE(grdcmn.gdflnm[0].empty());
  // Reopening the file takes slot 1 again but number 5, so a caller still holding 4 gets
  // GD_NO_ACCESS instead of reaching another file.
  EXPECT_EQ(open(a), 5);
  EXPECT_EQ(open(b), 6);
  int slot = 0;
  gd_fchk_(4, slot, iret);
  EXPECT_EQ(iret, GD_NO_ACCESS);
  gd_fchk_(6, slot, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(slot, 2);
  gd_fchk_(2, slot, iret);  // a slot number is taken as it is
  EXPECT_EQ(slot, 2);
}

TEST_P(GdOpen, TheFourthFileClosesTheOldest) {
  std::vector<std::string> paths;
  for (const char* n : {"a.grd", "b.grd", "c.grd", "d.grd"}) paths.push_back(write(desc(), n));
  EXPECT_EQ(open(paths[0]), 4);
  EXPECT_EQ(open(paths[1]), 5);
  EXPECT_EQ(open(paths[2]), 6);
  int iret = 0;
  // Closing the middle file makes slot order differ from age: after the reopen the table reads 4,
  // 7, 6. The next open then evicts 4, the smallest number, and puts 8 in slot 1.
  gd_clos_(5, iret);
  EXPECT_EQ(open(paths[1]), 7);  // back on slot 2
  EXPECT_EQ(open(paths[3]), 8);  // closes 4, the smallest
  EXPECT_EQ(grdcmn.iflacc, (std::array<int, 3>{8, 7, 6}));
  EXPECT_EQ(grdcmn.gdflnm[0], paths[3]);
}

TEST_P(GdOpen, FilesThatAreNotGridFiles) {
  GridFileDesc long_header = desc();
  long_header.hdrlen = 129;
  // Two of the header words hold the grid's size, so 127 further words fill the 129.
  long_header.grids[0].header.assign(127, 0);
  GridFileDesc no_nav = desc();
  no_nav.with_nav = false;
  test::DmFileDesc other_keys = test::grid_file_desc(desc());
  std::swap(other_keys.col_keys[4], other_keys.col_keys[5]);
  test::DmFileDesc two_row_keys = test::grid_file_desc(desc());
  two_row_keys.row_keys.push_back("MORE");
  two_row_keys.rows = {{0, {1, 2}}};
  test::DmFileDesc sounding_type = test::grid_file_desc(desc());
  sounding_type.ftype = 2;
  test::DmFileDesc no_grid_part = test::grid_file_desc(desc());
  no_grid_part.parts[0].name = "GRIB";
  test::DmFileDesc short_header = test::grid_file_desc(desc());
  short_header.parts[0].lenhdr = 1;
  short_header.records[0].header = {3};
  // ofil is the code expected of gd_ofil_, open that of the open by name, which gives
  // GD_OPEN_FAILED for each of these causes; the printed message carries the detail.
  const struct Case {
    const char* what;
    test::DmFileDesc file;
    int ofil, open;
    const char* message;
  } cases[] = {
      {"129-word header", test::grid_file_desc(long_header), GD_HEADER_TOO_LONG, GD_OPEN_FAILED, "[GD -13]"},
      {"no NAVB", test::grid_file_desc(no_nav), GD_NO_NAV, GD_OPEN_FAILED, "[GD -8]"},
      {"keys out of order", other_keys, GD_NOT_GRID, GD_OPEN_FAILED, "[GD -7]"},
      {"two row keys", two_row_keys, GD_NOT_GRID, GD_OPEN_FAILED, "[GD -7]"},
      {"file type 2", sounding_type, GD_NOT_GRID, GD_OPEN_FAILED, "[GD -7]"},
      {"no GRID part", no_grid_part, GD_NOT_GRID, GD_OPEN_FAILED, "[DM -10]"},
      {"header without the size", short_header, GD_NOT_GRID, GD_OPEN_FAILED, "[GD -7]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    const std::string path = td.file("bad.grd");
    ASSERT_TRUE(test::dm_build(c.file).save(path));
    // Outputs start at 9 so that a slot of 0 after the failure is known to have been set by the
    // call.
    int slot = 9, navsz = 9, anlsz = 9, hdrsz = 9, maxgrd = 9, iret = 0;
    const std::string out = test::capture_stdout(
        [&] { gd_ofil_(path, false, false, slot, navsz, nav, anlsz, anl, hdrsz, maxgrd, iret); });
    EXPECT_EQ(iret, c.ofil);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(slot, 0);
    // A refused file must give back both its file number and its slot; otherwise three refusals
    // would use up the slots.
    EXPECT_TRUE(dm_free());
    EXPECT_EQ(zavbdta.igrdfn, (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(open(path, iret), 0);
    EXPECT_EQ(iret, c.open);
    EXPECT_TRUE(dm_free());
    EXPECT_EQ(grdcmn.iflacc, (std::array<int, 3>{}));
    // The counter holds the last number handed out, so staying at 3 means the next good open still
    // gets 4.
    EXPECT_EQ(grdcmn.nflnum, 3);
  }
}

TEST_P(GdOpen, ThreeOtherFilesLeaveNoSlot) {
  const std::string a = write(desc());
  const std::string other = td.file("other.dm");
  test::DmFileDesc sounding = test::grid_file_desc(desc());
  sounding.ftype = 2;
  ASSERT_TRUE(test::dm_build(sounding).save(other));
  // One file opened three times takes three entries of the lower file layer. No grid slot is in
  // use, so there is no oldest grid file to close and the open has to fail.
  for (int k = 0; k < 3; ++k) {
    int n = 0, ft = 0, fs = 0, nr = 0, nc = 0, np = 0, nf = 0, ier = 0;
    dm_open_(other, false, false, n, ft, fs, nr, nc, np, nf, ier);
    ASSERT_EQ(ier, 0);
  }
  int iret = 0;
  EXPECT_EQ(open(a, iret), 0);
  EXPECT_EQ(iret, GD_OPEN_FAILED);
  EXPECT_NE(said.find("[GD -16]"), std::string::npos) << said;
  EXPECT_NE(said.find("[GD -2]"), std::string::npos) << said;
  EXPECT_EQ(zavbdta.igrdfn, (std::array<int, 3>{-1, -1, -1}));
}

TEST_P(GdOpen, OpenFailures) {
  int iret = 0;
  EXPECT_EQ(open("   ", iret), 0);
  EXPECT_EQ(iret, GD_BLANK_NAME);
  EXPECT_NE(said.find("[GD -14]"), std::string::npos) << said;
  EXPECT_EQ(open(td.file("absent.grd"), iret), 0);
  EXPECT_EQ(iret, GD_OPEN_FAILED);
  EXPECT_NE(said.find("[GD -2]"), std::string::npos) << said;
  EXPECT_TRUE(dm_free());
  // With the counter at its maximum the next number would exceed it. The open must then fail and
  // leave neither the file nor its slot held.
  grdcmn.nflnum = kGdMaxAccess;
  EXPECT_EQ(open(write(desc()), iret), 0);
  EXPECT_EQ(iret, GD_ACCESS_EXHAUSTED);
  EXPECT_TRUE(dm_free());
  EXPECT_EQ(zavbdta.igrdfn[0], -1);
}

TEST_P(GdOpen, NoAnalysisBlock) {
  GridFileDesc f = desc();
  f.anl.reset();
  const std::string path = write(f);
  int slot = 0, navsz = 0, anlsz = 9, hdrsz = 0, maxgrd = 0, iret = 0;
  gd_ofil_(path, true, false, slot, navsz, nav, anlsz, anl, hdrsz, maxgrd, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(anlsz, 0);
  EXPECT_EQ(navsz, 256);
  EXPECT_EQ(hdrsz, 0);
  EXPECT_TRUE(grdcmn.gdwrt[0]);
  EXPECT_EQ(grdcmn.iflacc[0], 0);  // the open proper hands out no access number
  EXPECT_EQ(anl[0], -1.0f);
}

TEST_P(GdOpen, Closing) {
  int iret = 9;
  gd_clos_(-1, iret);  // before any open by name -1 is an access number like any
  EXPECT_EQ(iret, GD_NOT_OPEN);
  const std::string a = write(desc()), b = write(desc(), "b.grd");
  open(a);
  open(b);
  // Closing 0 succeeds and does nothing, so both files keep their numbers; the -1 that follows
  // closes them both.
  gd_clos_(0, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(grdcmn.iflacc, (std::array<int, 3>{4, 5, 0}));
  gd_clos_(-1, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(dm_free());
  EXPECT_EQ(zavbdta.igrdfn, (std::array<int, 3>{-1, -1, -1}));
  gd_clos_(-1, iret);  // nothing left
  EXPECT_EQ(iret, 0);
  gd_clos_(4, iret);
  EXPECT_EQ(iret, GD_NO_ACCESS);
}

TEST_P(GdOpen, AccessCheck) {
  // One file is open, in slot 1 with number 4. Values up to 3 are judged as slots, so 2 is
  // GD_NOT_OPEN, while 9 is looked for among the access numbers and gives GD_NO_ACCESS.
  const struct Case {
    int iacss, iret, slot;
  } cases[] = {{0, GD_NOT_OPEN, 0}, {-3, GD_NOT_OPEN, 0}, {2, GD_NOT_OPEN, 0},
               {1, 0, 1},          {4, 0, 1},            {9, GD_NO_ACCESS, 0},
               {kGdMaxAccess + 1, GD_ACCESS_EXHAUSTED, 0}};
  open(write(desc()));
  for (const Case& c : cases) {
    int slot = 7, iret = 0;
    test::capture_stdout([&] { gd_fchk_(c.iacss, slot, iret); });
    EXPECT_EQ(iret, c.iret) << c.iacss;
    EXPECT_EQ(slot, c.slot) << c.iacss;
  }
}

TEST_P(GdOpen, TraceLines) {
  test::ScopedTrace tracing;  // the test reads trace lines
  const std::string a = write(desc());
  open(a);
  std::string want = " gdopen: entering ffnam = " + a + "\n gdopen: check 1 iacss = 0\n";
  // The first open compares the name with the three empty slots, so the same group of lines
  // appears once per slot.
  for (int s = 1; s <= 3; ++s)
    want += " gdopen: ffnam= \n gdopen: " + a + "\n gdopen: gdflnm( " + std::to_string(s) +
            " )=\n gdopen: \n gdopen: iflacc( " + std::to_string(s) + " )= 0\n";
  want += " gdopen: check 2 iacss = 0\n gdopen: check 3 iacss = 4\n gdopen: returning iacss = 4\n";
  EXPECT_EQ(said, want);

  open(a);
  EXPECT_NE(said.find(" gdopen: gdflnm( 1 )=" + a + "\n gdopen: " + a + "\n gdopen: iflacc( 1 )= 4\n"
                      " gdopen: if true, iacss= 4 igdfln= 1\n"),
            std::string::npos)
      << said;

  int slot = 0, iret = 0;
  EXPECT_EQ(test::capture_stdout([&] { gd_fchk_(3, slot, iret); }), " gdfchk: igrdfn ( 3 ) = -1\n");

  int numgrd = 77;
  std::string first(20, '*'), last(20, '*');
  EXPECT_EQ(test::capture_stdout([&] { gd_ngrd_(4, numgrd, first, last, iret); }),
            " gdngrd: entering\n gdngrd: iacss 4\n gdngrd: GD_FCHK iacss = 4\n gdngrd: GD_FCHK igdfln = 1\n"
            " gdngrd: GD_FCHK iret = 0\n gdngrd: before kgrid numgrd = 77\n gdngrd: after kgrid numgrd = 1\n");
  EXPECT_EQ(first, field("240101/0000", 20));

  // The wrapper traces to stderr while the routine below it traces to stdout, hence the nested
  // captures; its times come back without the blank padding that first has.
  std::string f = "x", l = "y";
  EXPECT_EQ(test::capture_stderr([&] { test::capture_stdout([&] { cgd_ngrd(4, numgrd, f, l, iret); }); }),
            "cgdngrd: entering\ncgdngrd: before gd_ngrd iacss = 4\ncgdngrd: after gd_ngrd iacss = 4\n"
            "cgdngrd: after gd_ngrd numgrd = 1\ncgdngrd: after gd_ngrd iret = 0\n"
            "cgdngrd: after gd_ngrd ftime = 240101/0000\ncgdngrd: after gd_ngrd ltime = 240101/0000\n");
  EXPECT_EQ(f, "240101/0000");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, GdOpen, ::testing::Values(11, 3));

}  // namespace
}  // namespace broma
