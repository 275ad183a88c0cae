/*
 * Builds station lines in two column layouts, writes them to a table and checks what tb_astn_
 * reads as a list and tb_rstn_ reads one line at a time. Both work on a unit number, so a test
 * opens the table, reads, and closes the unit itself. They treat an undecodable line differently:
 * the list reader leaves it out and goes on, while the single reader reports it and then carries
 * on with the next line. The last test runs the single reader over the station table in the source
 * tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "tb_fixture.h"
#include "zavlib/fl/fl.h"
#include "zavlib/tb/tb.h"

namespace broma {
namespace {

// A station line in the long form (8-character identifier).
std::string long_line(const char* id, int num, const char* name, const char* st, int lat, int lon,
                      int elv, int pri, const char* extra) {
  // Latitude and longitude are whole hundredths of a degree, so 3518 stands for 35.18. The
  // latitude fills columns 56 to 60 and the priority 75 and 76; extra follows at once in column
  // 77, with no blank between.
  return strformat("%-8s %6d %-32s %-2s %-2s %5d %6d %5d %2d%s\n", id, num, name, st, "US", lat,
                   lon, elv, pri, extra);
}

// The same fields in the short form (4-character identifier).
std::string short_line(const char* id, int num, const char* name, const char* st, int lat,
                       int lon, int elv, int pri, const char* extra) {
  // Everything after the identifier lies four columns further left than in the long form. The
  // country is CA instead of US, so the expected values also show which form a station came from.
  return strformat("%-4s %6d %-32s %-2s %-2s %5d %6d %5d %2d%s\n", id, num, name, st, "CA", lat,
                   lon, elv, pri, extra);
}

// A long-form line with a letter in its latitude field.
std::string bad_line() {
  std::string l = long_line("BADL", 72000, "LETTER IN LATITUDE", "OK", 3518, -9744, 357, 0, "");
  // Index 57 is column 58, inside the latitude field: " 3518" becomes " 3x18". A change of the
  // widths in long_line() must move this index too.
  l[57] = 'x';
  return l;
}

// The arrays of a tb_astn_ call, with the caller's field lengths.
struct Stations {
  // idlen and namlen let a test offer narrower text fields than the table has. The numbers start
  // at -1, so an entry that was not filled differs from a station full of zeros.
  explicit Stations(std::size_t n, std::size_t idlen = 8, std::size_t namlen = 32)
      : stid(fields(n, idlen)), stnnam(fields(n, namlen)), stat(fields(n, 2)),
        coun(fields(n, 2)), tbchrs(fields(n, 20)), istnm(n, -1), ispri(n, -1), slat(n, -1),
        slon(n, -1), selv(n, -1) {}
  std::vector<std::string> stid, stnnam, stat, coun, tbchrs;
  std::vector<int> istnm, ispri;
  std::vector<float> slat, slon, selv;
  int nstn = -1;
  int iret = 99;
  void read(int lun, int maxstn) {
    tb_astn_(lun, maxstn, nstn, stid, stnnam, istnm, stat, coun, slat, slon, selv, ispri, tbchrs,
             iret);
  }
};

class StationTables : public test::TbTables {
 protected:
  // The caller must hand the returned unit to close(). A failed open is recorded as a test failure
  // but does not stop the test.
  int open(const std::string& text) {
    table("stns", "test.tbl", text);
    int lun = 0, iret = 99;
    fl_tbop_("test.tbl", "stns", lun, iret);
    EXPECT_EQ(iret, 0);
    return lun;
  }
  void close(int lun) {
    int ier = 0;
    fl_clos_(lun, ier);
  }
};

TEST_F(StationTables, LongAndShortFormsAndBadLines) {
  // Of the seven lines that are not comments one cannot be decoded, which leaves the six stations
  // expected below.
  const std::string text =
      "! comment\n" +
      long_line("OUN", 72357, "NORMAN", "OK", 3518, -9744, 357, 3, "extra text") +
      long_line("KOUN", 72358, "FOUR LETTERS, COLUMNS 5-8 BLANK", "OK", 3518, -9744, 357, 0, "") +
      short_line("WSE", 71119, "EDMONTON STONY PLAIN", "AB", 5355, -11410, 766, 9, "short") +
      short_line("YYYY", 71120, "FOUR LETTERS, SHORT", "AB", 5355, -11410, 766, 9, "") +
      bad_line() +
      "\n"  // a blank line is a station with blank texts and zero numbers
      "! another comment\n" +
      long_line("LAST", 1, "LAST ONE", "TX", -1, 1, -5, 99, "");
  const int lun = open(text);
  Stations s(100);
  s.read(lun, 100);
  close(lun);
  EXPECT_EQ(s.iret, FL_OPEN_FAILED);  // end of file, whatever came before
  ASSERT_EQ(s.nstn, 6);
  // The bad line has no row, so the blank line follows YYYY directly as row 4. In the last row -1
  // and 1 become -0.01 and 0.01, which checks the scaling below one degree, sign included.
  const struct {
    const char* id;
    int num;
    const char* name;
    const char* st;
    const char* co;
    float lat, lon, elv;
    int pri;
    const char* extra;
  } want[] = {
      {"OUN", 72357, "NORMAN", "OK", "US", 35.18f, -97.44f, 357, 3, "extra text"},
      {"KOUN", 72358, "FOUR LETTERS, COLUMNS 5-8 BLANK", "OK", "US", 35.18f, -97.44f, 357, 0, ""},
      {"WSE", 71119, "EDMONTON STONY PLAIN", "AB", "CA", 53.55f, -114.10f, 766, 9, "short"},
      {"YYYY", 71120, "FOUR LETTERS, SHORT", "AB", "CA", 53.55f, -114.10f, 766, 9, ""},
      {"", 0, "", "", "", 0, 0, 0, 0, ""},
      {"LAST", 1, "LAST ONE", "TX", "US", -0.01f, 0.01f, -5, 99, ""},
  };
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const auto& w = want[i];
    EXPECT_EQ(s.stid[i], field(w.id, 8)) << i;
    EXPECT_EQ(s.istnm[i], w.num) << i;
    EXPECT_EQ(s.stnnam[i], field(w.name, 32)) << i;
    EXPECT_EQ(s.stat[i], field(w.st, 2)) << i;
    EXPECT_EQ(s.coun[i], field(w.co, 2)) << i;
    // The comparison allows for the last-bit differences that scaling hundredths to a float can
    // bring.
    EXPECT_FLOAT_EQ(s.slat[i], w.lat) << i;
    EXPECT_FLOAT_EQ(s.slon[i], w.lon) << i;
    EXPECT_FLOAT_EQ(s.selv[i], w.elv) << i;
    EXPECT_EQ(s.ispri[i], w.pri) << i;
    EXPECT_EQ(s.tbchrs[i], field(w.extra, 20)) << i;
  }
}

TEST_F(StationTables, StopsAtMaxstnAndAtTheCallersArrays) {
  const std::string good = long_line("AAA", 1, "A", "OK", 1, 1, 1, 1, "");
  // The letters stand in columns 10 to 15, where the long form has its station number.
  const std::string bad = "BAD      ABCDEF\n";
  // A read that fills maxstn or the arrays stops before the end of the file and gives 0, or
  // TB_LINE_SKIPPED if it passed a bad line on the way. In the last case only one station exists
  // for a maxstn of 5, so the end is reached and TB_END wins over the skipped line.
  const struct {
    std::string text;
    int maxstn;
    std::size_t room;
    int nstn, iret;
  } cases[] = {
      {good + good + good, 2, 10, 2, 0},
      {good + bad + good + good, 2, 10, 2, TB_LINE_SKIPPED},  // a line was skipped
      {good + good + good, 100, 2, 2, 0},                     // never past the arrays
      {good + good, 0, 10, 0, 0},
      {good + bad, 5, 10, 1, TB_END},
  };
  for (const auto& c : cases) {
    // Every case gets a new file and new arrays, so no read position or entry is carried over.
    const int lun = open(c.text);
    Stations s(c.room);
    s.read(lun, c.maxstn);
    close(lun);
    EXPECT_EQ(s.nstn, c.nstn) << c.text;
    EXPECT_EQ(s.iret, c.iret) << c.text;
  }
}

TEST_F(StationTables, TextsAreCutToTheCallersFields) {
  const int lun = open(long_line("KOUNLONG", 72357, "A NAME OF EXACTLY THIRTY-TWO CH.", "OK",
                                 3518, -9744, 357, 0, "twenty characters!!!"));
  // Room for one station, with 4 characters for the identifier and 10 for the name. The extra text
  // keeps its 20 and must come through whole.
  Stations s(1, 4, 10);
  s.read(lun, 1);
  close(lun);
  EXPECT_EQ(s.nstn, 1);
  EXPECT_EQ(s.stid[0], "KOUN");
  EXPECT_EQ(s.stnnam[0], "A NAME OF ");
  EXPECT_EQ(s.tbchrs[0], "twenty characters!!!");
}

TEST_F(StationTables, ReadOneStationAtATime) {
  const int lun = open(long_line("ONE", 1, "FIRST", "OK", 100, 200, 10, 1, "") +
                       bad_line() +
                       long_line("TWO", 2, "AFTER THE BAD LINE", "KS", 300, 400, 20, 2, "x"));
  // The outputs start as "#" and -1, so the blanks and zeros expected after a failure prove that
  // the reader wrote them.
  struct Out {
    std::string id = std::string(8, '#'), name = std::string(32, '#'), st = "##", co = "##",
                extra = std::string(20, '#');
    int num = -1, pri = -1, iret = 99;
    float lat = -1, lon = -1, elv = -1;
  };
  auto next = [&] {
    Out o;
    tb_rstn_(lun, o.id, o.name, o.num, o.st, o.co, o.lat, o.lon, o.elv, o.pri, o.extra, o.iret);
    return o;
  };
  Out o = next();
  EXPECT_EQ(o.iret, 0);
  EXPECT_EQ(o.id, field("ONE", 8));
  o = next();
  EXPECT_EQ(o.iret, TB_BAD_LINE);
  // The identifier BADL is readable in itself but is blanked as well: a bad line hands back no
  // half-filled station.
  EXPECT_EQ(o.id, field("", 8));
  EXPECT_EQ(o.name, field("", 32));
  EXPECT_EQ(o.extra, field("", 20));
  EXPECT_EQ(o.num, 0);
  EXPECT_EQ(o.lat, 0);
  // The station after the bad line is still read.
  o = next();
  EXPECT_EQ(o.iret, 0);
  EXPECT_EQ(o.id, field("TWO", 8));
  EXPECT_EQ(o.name, field("AFTER THE BAD LINE", 32));
  EXPECT_EQ(o.num, 2);
  EXPECT_FLOAT_EQ(o.lon, 4.0f);
  o = next();
  EXPECT_EQ(o.iret, TB_END);
  // The end of the file clears the outputs too, so a caller must look at iret before using them.
  EXPECT_EQ(o.id, field("", 8));
  EXPECT_EQ(o.pri, 0);
  close(lun);
}

TEST_F(StationTables, ShippedStationTableParses) {
  test::ScopedEnv shipped("ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables");
  int lun = 0, iret = 99;
  fl_tbop_("snstns.tbl", "stns", lun, iret);
  ASSERT_EQ(iret, 0);
  std::string id(8, ' '), name(32, ' '), st(2, ' '), co(2, ' '), extra(20, ' ');
  int num = 0, pri = 0, n = 0;
  float lat = 0, lon = 0, elv = 0;
  bool oun = false;
  for (;;) {
    tb_rstn_(lun, id, name, num, st, co, lat, lon, elv, pri, extra, iret);
    // A bad line would end the loop just as the end of the file does, which is why the status is
    // compared with TB_END afterwards.
    if (iret != 0) break;
    ++n;
    EXPECT_GT(num, 70000) << id;
    // A wide box around the stations: a field read from the wrong columns or left unscaled would
    // most likely fall outside it.
    EXPECT_TRUE(lat > 20 && lat < 50 && lon > -125 && lon < -65) << id;
    if (fsig(id) == "OUN") {
      oun = true;
      EXPECT_EQ(num, 72357);
      EXPECT_EQ(fsig(name), "NORMAN");
      EXPECT_FLOAT_EQ(lat, 35.18f);
      EXPECT_FLOAT_EQ(lon, -97.44f);
      EXPECT_FLOAT_EQ(elv, 357.0f);
    }
  }
  EXPECT_EQ(iret, TB_END);  // every line decoded
  EXPECT_GE(n, 5);
  EXPECT_TRUE(oun);
  fl_clos_(lun, iret);
}

}  // namespace
}  // namespace broma
