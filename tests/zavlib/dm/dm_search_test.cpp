/*
 * Checks how cells are selected and walked, and how times, headers and key positions are looked
 * up, on small files opened as file 1. dm_psrc_ sets the one primary search and dm_csrc_ adds
 * conditional ones; dm_next_ then returns the cells that pass, row by row. Searches and the
 * current position are kept per file in shared state, so the steps within a test build on each
 * other and their order matters. Setting a search starts the walk again from the first cell, which
 * is why tests can collect cells repeatedly without calling dm_begs_.
 */
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/field.h"
#include "dm_fixture.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::DmTest;
using test::dm_build;
using test::dm_text;

using Cells = std::vector<std::pair<int, int>>;

// Rows of times, columns of stations at latitudes 30, 35, 40, 45 with
// numbers 1 to 4; row 2 empty.
DmFileDesc grid_file(int machine = 11) {
  DmFileDesc d;
  d.machine = machine;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON"};
  // The empty row still holds a date and time, so a lookup that ignored the state word would find
  // it.
  d.rows = {{0, {990504, 0}}, {-9999, {990504, 1200}}, {0, {990505, 0}}};
  // Latitudes are stored in hundredths: c = 2 gives station "S3", number 3, at 4000, or 40
  // degrees.
  for (int c = 0; c < 4; ++c) d.cols.push_back({0, {dm_text("S" + std::to_string(c + 1)), c + 1, 3000 + 500 * c, -9700}});
  d.parts = {{"SNDT", 1, 1, {"PRES"}, {}, {}, {}}};
  return d;
}

// The helpers below all work on file number 1.
class DmSearch : public DmTest {
 protected:
  // Asserts number 1 because the helpers have it built in; a file still open from an earlier step
  // would make this fail.
  void open_file(const DmFileDesc& d) {
    int iret = 0;
    ASSERT_EQ(open(save(dm_build(d)), iret), 1);
  }
  // Walks on from the current position without rewinding, and hands back in last the status that
  // ended the walk. The limit of 100 calls stops a walk that would never end.
  static Cells all_cells(int& last) {
    Cells c;
    for (int i = 0; i < 100; ++i) {
      int r = 0, k = 0;
      dm_next_(1, r, k, last);
      if (last != 0) break;
      c.emplace_back(r, k);
    }
    return c;
  }
  // Sets one conditional search on one key, with both ends of the range included. add selects the
  // matching cells; otherwise they are taken out of the selection so far.
  static int csrc(bool add, const std::string& key, int lo, int hi) {
    int iret = 0;
    const std::vector<std::string> k = {field(key, 4)};
    const std::array<int, 1> l{lo}, h{hi};
    dm_csrc_(1, add, 1, k, l, h, iret);
    return iret;
  }
  // The three lists run in parallel: keys[i] must lie between lo[i] and hi[i].
  static int psrc(const std::vector<std::string>& keys, const std::vector<int>& lo, const std::vector<int>& hi) {
    int iret = 0;
    dm_psrc_(1, static_cast<int>(keys.size()), keys, lo, hi, iret);
    return iret;
  }
};

TEST_F(DmSearch, IterationSkipsEmptyRowsAndStaysAtTheEnd) {
  open_file(grid_file());
  int last = 0;
  const Cells want = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}};
  EXPECT_EQ(all_cells(last), want);
  EXPECT_EQ(last, DM_NO_CELL);
  // The presets of 9 show that a call past the end clears both positions.
  int r = 9, k = 9, iret = 0;
  dm_next_(1, r, k, iret);
  EXPECT_EQ(iret, DM_NO_CELL);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(k, 0);
  dm_begs_(1, iret);
  dm_next_(1, r, k, iret);
  EXPECT_EQ(std::make_pair(r, k), std::make_pair(1, 1));
}

TEST_F(DmSearch, PrimarySearchSelectsRows) {
  DmFileDesc d = grid_file();
  // Puts row 2 in use, so that the search for 1200 below has a row to find.
  d.rows[1].state = 0;
  open_file(d);
  EXPECT_EQ(psrc({"DATE"}, {990505}, {990505}), 0);
  int last = 0;
  EXPECT_EQ(all_cells(last), (Cells{{3, 1}, {3, 2}, {3, 3}, {3, 4}}));
  // Date and time together, a column key among them.
  EXPECT_EQ(psrc({"DATE", "TIME", "STNM"}, {990504, 1200, 2}, {990504, 1200, 3}), 0);
  EXPECT_EQ(all_cells(last), (Cells{{2, 2}, {2, 3}}));
  // The same test cell by cell; outside the file or on an unused row, false.
  struct Cond {
    int row, col;
    bool passes;
  };
  // Column 0 leaves the station range untested, so {2, 0} passes on its row alone, while row 0 is
  // outside the file and fails.
  for (const Cond& c : {Cond{2, 2, true}, Cond{2, 3, true}, Cond{2, 1, false}, Cond{3, 2, false},
                        Cond{2, 0, true}, Cond{1, 2, false}, Cond{2, 99, false}, Cond{0, 0, false}}) {
    // Starts as the opposite of the expected answer, so a call that leaves it alone fails the
    // test.
    bool sflag = !c.passes;
    int ier = -1;
    dm_cond_(1, 0, c.row, c.col, sflag, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(sflag, c.passes) << c.row << "," << c.col;
  }
  // An absent key leaves no primary search: every cell again.
  EXPECT_EQ(psrc({"DATE", "XXXX"}, {0, 0}, {0, 0}), DM_NO_KEY);
  EXPECT_FALSE(dmsrch[0].srcflg);
  // With row 2 in use, all 3 x 4 = 12 cells are back. The refused search has also restarted the
  // walk.
  EXPECT_EQ(all_cells(last).size(), 12u);
  // Thirteen keys are too many and none is too few; both give the status of an absent key.
  std::vector<std::string> many(13, "DATE");
  std::vector<int> v(13);
  int iret = 0;
  dm_psrc_(1, 13, many, v, v, iret);
  EXPECT_EQ(iret, DM_NO_KEY);
  dm_psrc_(1, 0, many, v, v, iret);
  EXPECT_EQ(iret, DM_NO_KEY);
}

TEST_F(DmSearch, ConditionalSearchesApplyInOrder) {
  open_file(grid_file());
  int last = 0;
  // Latitudes 35 to 45, then not station 3.
  EXPECT_EQ(csrc(true, "SLAT", 3500, 4500), 0);
  // The first search selects columns 2, 3 and 4, and this one removes 3.
  EXPECT_EQ(csrc(false, "STNM", 3, 3), 0);
  EXPECT_EQ(all_cells(last), (Cells{{1, 2}, {1, 4}, {3, 2}, {3, 4}}));
  // The other way round the subtractive search finds nothing selected yet.
  int iret = 0;
  dm_dcsr_(1, iret);
  EXPECT_EQ(csrc(false, "STNM", 3, 3), 0);
  EXPECT_EQ(csrc(true, "SLAT", 3500, 4500), 0);
  EXPECT_EQ(all_cells(last), (Cells{{1, 2}, {1, 3}, {1, 4}, {3, 2}, {3, 3}, {3, 4}}));
  // Only subtractive searches select nothing.
  dm_dcsr_(1, iret);
  EXPECT_EQ(csrc(false, "STNM", 3, 3), 0);
  EXPECT_TRUE(all_cells(last).empty());
  EXPECT_EQ(last, DM_NO_CELL);
  // The primary search stays through dm_dcsr_.
  EXPECT_EQ(psrc({"DATE"}, {990504}, {990504}), 0);
  dm_dcsr_(1, iret);
  // Date 990504 is also in row 2, but that row is empty, so only the four cells of row 1 remain.
  EXPECT_EQ(all_cells(last).size(), 4u);
}

TEST_F(DmSearch, ThirtyConditionalSearchesAtMost) {
  open_file(grid_file());
  for (int i = 0; i < 30; ++i) ASSERT_EQ(csrc(true, "STNM", 1, 4), 0);
  EXPECT_EQ(csrc(true, "STNM", 1, 4), DM_TOO_MANY_SEARCHES);
  int iret = 0;
  dm_dcsr_(1, iret);
  EXPECT_EQ(csrc(true, "STNM", 2, 2), 0);
  // Clearing the searches also sets their count back, so the limit of 30 starts afresh.
  EXPECT_EQ(dmsrch[0].nsrch, 1);
  // An absent key does not count.
  EXPECT_EQ(csrc(true, "SELV", 0, 100), DM_NO_KEY);
  EXPECT_EQ(dmsrch[0].nsrch, 1);
  int last = 0;
  // The search for station 2 is still in force after the refused one.
  EXPECT_EQ(all_cells(last), (Cells{{1, 2}, {3, 2}}));
}

TEST_F(DmSearch, TimeListSortedAcrossTheCentury) {
  DmFileDesc d = grid_file();
  // Date 101 is 000101, the year 00, which must sort after 99 although its number is smaller.
  d.rows = {{0, {101, 1200}}, {0, {991231, 1200}}, {0, {101, 0}}, {-9999, {990101, 0}},
            {0, {991231, 1200}}, {0, {130, 2500}}};  // a time that does not convert
  open_file(d);
  std::vector<std::string> t = fields(5, 20);
  int n = 0, iret = 0;
  dm_gtim_(1, 200, n, t, iret);
  EXPECT_EQ(iret, 0);
  // Six rows give three times: one is a duplicate, one row is empty and one has the hour 25.
  ASSERT_EQ(n, 3);
  EXPECT_EQ(fsig(t[0]), "991231/1200");
  EXPECT_EQ(fsig(t[1]), "000101/0000");
  EXPECT_EQ(fsig(t[2]), "000101/1200");
  EXPECT_EQ(t[3], std::string(20, ' '));
  // Room for two: the first two met, sorted.
  dm_gtim_(1, 2, n, t, iret);
  EXPECT_EQ(iret, DM_TOO_MANY_TIMES);
  // The rows are met in file order, so 000101/1200 and 991231/1200 fill the room and 000101/0000
  // is left out, though it would sort between them.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(fsig(t[0]), "991231/1200");
  EXPECT_EQ(fsig(t[1]), "000101/1200");
  // The list's own size limits the count as well, even when the limit passed is 200.
  std::vector<std::string> small = fields(1, 20);
  dm_gtim_(1, 200, n, small, iret);
  EXPECT_EQ(iret, DM_TOO_MANY_TIMES);
  EXPECT_EQ(n, 1);
}

TEST_F(DmSearch, FindsTheFirstHeaderInUse) {
  DmFileDesc d = grid_file();
  d.cols.push_back({0, {dm_text("S2"), 2, 9999, 0}});  // a second station 2
  d.cols[0].state = -9999;  // an empty slot holding station 1's keys
  open_file(d);
  struct Case {
    const char* type;
    std::vector<int> loc, val;
    int found, status;
  };
  // loc holds key positions counted from 1, and val the values they must equal. Stations 2 and 5
  // share the number 2: the number alone finds column 2, and latitude 9999 added to it finds
  // column 5.
  const Case cases[] = {
      {"COL", {2}, {2}, 2, 0},
      {"COL", {2, 3}, {2, 9999}, 5, 0},
      {"COL", {2}, {1}, 0, DM_NO_CELL},   // only the empty slot matches
      {"ROW", {1, 2}, {990505, 0}, 3, 0},
      {"ROW", {1}, {990504}, 1, 0},
      {"ROW", {1, 2}, {990504, 1200}, 0, DM_NO_CELL},
      {"COL", {5}, {0}, 0, DM_NO_CELL},   // beyond the column keys
      {"COL", {0}, {0}, 0, DM_NO_CELL},
      {"ALL", {1}, {1}, 0, DM_NO_CELL},
  };
  for (const Case& c : cases) {
    int found = 9, iret = 0;
    dm_srch_(1, c.type, static_cast<int>(c.loc.size()), c.loc, c.val, found, iret);
    EXPECT_EQ(found, c.found) << c.type << " " << c.val[0];
    EXPECT_EQ(iret, c.status) << c.type << " " << c.val[0];
  }
  std::array<int, 4> h = {1, 2, 3, 4};
  int iret = 0;
  // The slot still holds station 1's keys, but an empty slot must read as missing values.
  dm_rclh_(1, 1, h, iret);
  EXPECT_EQ(iret, DM_EMPTY_SLOT);
  EXPECT_EQ(h, (std::array<int, 4>{-9999, -9999, -9999, -9999}));
}

TEST_F(DmSearch, HeadersOfRowsAndColumns) {
  open_file(grid_file());
  std::array<int, 4> h{};
  int iret = 0;
  dm_rclh_(1, 3, h, iret);
  EXPECT_EQ(iret, 0);
  // Unlike the headers held in memory, this one comes without the state word, so h[1] is the
  // second key, STNM.
  EXPECT_EQ(h[1], 3);
  EXPECT_EQ(h[2], 4000);
  std::array<int, 2> r{};
  dm_rrwh_(1, 2, r, iret);
  EXPECT_EQ(iret, DM_EMPTY_SLOT);
  EXPECT_EQ(r, (std::array<int, 2>{-9999, -9999}));
  for (int bad : {0, 5}) {
    // Filled anew for each number, so missing values left by the first call can't pass for those
    // of the second.
    h.fill(1);
    dm_rclh_(1, bad, h, iret);
    EXPECT_EQ(iret, DM_BAD_POSITION);
    EXPECT_EQ(h, (std::array<int, 4>{-9999, -9999, -9999, -9999}));
  }
  dm_rrwh_(2, 1, r, iret);
  EXPECT_EQ(iret, DM_NOT_OPEN);
}

TEST_F(DmSearch, KeyLayoutsOfTheFileKinds) {
  DmFileDesc d = grid_file();
  // Only the key names matter here, so the columns, which have values for four keys, are dropped.
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV", "STAT", "COUN", "STD2", "SPRI"};
  d.cols.clear();
  open_file(d);
  std::string side(4, 'x');
  int date = 0, time = 0, iret = 0;
  dm_ltim_(1, side, date, time, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(side, "ROW ");
  EXPECT_EQ(std::make_pair(date, time), std::make_pair(1, 2));
  int l[11] = {};
  dm_lssf_(1, side, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(side, "COL ");
  // The last two of the eleven keys are absent from the file; they get position 0 and the status
  // stays 0.
  EXPECT_EQ(std::vector<int>(l, l + 11), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}));
  int nr = 0, nc = 0;
  std::vector<std::string> rk = fields(12, 4), ck = fields(3, 4);
  dm_keys_(1, nr, rk, nc, ck, iret);
  EXPECT_EQ(nr, 2);
  // The file has nine column keys, but the count is cut to the room of the list passed.
  EXPECT_EQ(nc, 3);
  EXPECT_EQ(ck[2], "SLAT");

  struct Case {
    std::vector<std::string> rows, cols;
    int time_status, station_status;
  };
  // The first case splits each set of keys between rows and columns. The second has good time
  // keys, but STNM lies on the other side from the latitude. The third lacks DATE and SLON.
  const Case bad[] = {
      {{"DATE", "SLAT"}, {"TIME", "SLON"}, DM_BAD_TIME_KEYS, DM_BAD_STATION_KEYS},
      {{"DATE", "TIME", "STNM"}, {"SLAT", "SLON"}, 0, DM_BAD_STATION_KEYS},
      {{"TIME"}, {"SLAT", "STID"}, DM_BAD_TIME_KEYS, DM_BAD_STATION_KEYS},
  };
  for (const Case& c : bad) {
    // The file of the step before is still open; without the reset the next would not get number
    // 1.
    reset_dm_state();
    DmFileDesc f;
    f.row_keys = c.rows;
    f.col_keys = c.cols;
    open_file(f);
    dm_ltim_(1, side, date, time, iret);
    EXPECT_EQ(iret, c.time_status);
    // The presets of 7 show that a refused layout sets every position to 0, even for keys the file
    // has.
    for (int& v : l) v = 7;
    dm_lstn_(1, side, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], iret);
    EXPECT_EQ(iret, c.station_status);
    EXPECT_EQ(std::vector<int>(l, l + 8), std::vector<int>(8, 0));
    EXPECT_EQ(side, "    ");
  }
}

}  // namespace
}  // namespace broma
