// The hail and supercell analog searches on small list files of their own.
#include "app/hail/analogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "support/test_util.h"

namespace broma {
namespace {

// The current sounding's values for the hail search.
struct HailIn {
  // These equal the matching fields of a default HailRec, except ship (1 here, 1.2 there), so an
  // unedited pair passes all three tests and a case has to change just the value it is about.
  float mumr = 14, mucape = 2000, temp = -12, lr = 7.5f, shr = 25, km9 = 35, shr3 = 15, ship = 1, srh = 200;
};

// A hail record, in the list's field order.
struct HailRec {
  std::string name = "99050400OUN";
  // The declaration order does not matter to the list; line() sets the order of the fields.
  float elev = 357, size = 1.75f, mucape = 2000, mumr = 14, temp = -12, temp2 = -20, lr = 7.5f, lr2 = 7, shr3 = 15,
        shr = 25, km9 = 35, srh = 200, ship = 1.2f, flag = 0;

  std::string line(const char* sep = " ") const {
    std::string s = name;
    // The order here is the file format: a name and these 14 numbers make the 15 fields of a
    // record. %g writes 2000 as "2000" and 1.75 as "1.75", so the test values survive the trip
    // through text.
    for (float v : {elev, size, mucape, mumr, temp, temp2, lr, lr2, shr3, shr, km9, srh, ship, flag})
      s += sep + strformat("%g", v);
    return s;
  }
};

std::string hail_list(const std::vector<std::string>& lines) {
  // The header is not counted as a sounding: a list of this line alone gives 0 soundings. The
  // supercell tests use the same helper with their own record lines.
  std::string s = "DATE/RAOB  ELEV  REPORT  MUCAPE ...\n";
  for (const auto& l : lines) s += l + "\n";
  return s;
}

struct HailOut {
  // The starting values are ones the tests do not expect from a finished search, so an output
  // still at -1 or 99 shows that the search left it alone. The tests for a missing list and for
  // the unused 15th slot rely on this.
  int tier1 = -1, iret = 99;
  float matches = -1, p1 = -1, avsize = -1, matches2 = -1;
  std::vector<std::string> names = fields(15, 15);
  std::vector<float> sizes = std::vector<float>(15, -1.0f);
  std::string printed;
};

// Runs one hail search and gathers its outputs and its printed text. The first nine arguments are
// all floats, in the order of HailIn, so the compiler would not notice two of them swapped.
HailOut search(const std::string& path, const HailIn& in = {}) {
  HailOut o;
  o.printed = test::capture_stdout([&] {
    sars_(in.mumr, in.mucape, in.temp, in.lr, in.shr, in.km9, in.shr3, in.ship, in.srh, o.tier1, o.matches, o.p1,
          o.avsize, o.matches2, o.names, o.sizes, field(path, 80), o.iret);
  });
  return o;
}

class Analogs : public ::testing::Test {
 protected:
  // Each test gets its own directory. Writing the same file name again within a test replaces the
  // list, and file() names a path without writing it.
  test::TempDir dir;
};

// Which of the three tests (broad, narrow, medium) one record passes.
TEST_F(Analogs, HailTolerancesAndInclusiveBounds) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Case {
    const char* name;
    // A plain function pointer, which the captureless lambdas below convert to. It may change the
    // record, the current sounding or both, because some tolerances depend on the sounding's own
    // value.
    void (*edit)(HailRec&, HailIn&);
    bool broad, narrow, medium;
  };
  // Each case moves one quantity, often onto a bound or just past it. For the 500 mb temperature
  // of -12, a record at -10.5 (1.5 off) passes all three tests, -19 (7 off) fails the narrow one,
  // -3 (9 off) passes the broad one alone, and -2.75 (9.25 off) passes none. The tests are not
  // nested: 2700 against a CAPE of 2000 passes medium but not broad, and 600 against 400 passes
  // narrow alone.
  const Case cases[] = {
      {"identical", [](HailRec&, HailIn&) {}, true, true, true},
      {"mixing ratio on the bound", [](HailRec& r, HailIn&) { r.mumr = 16; }, true, true, true},
      {"mixing ratio beyond", [](HailRec& r, HailIn&) { r.mumr = 11.75f; }, false, false, false},
      {"CAPE 20 % above", [](HailRec& r, HailIn&) { r.mucape = 2400; }, true, true, true},
      {"CAPE 25 % above", [](HailRec& r, HailIn&) { r.mucape = 2500; }, true, false, true},
      {"CAPE 30 % off", [](HailRec& r, HailIn&) { r.mucape = 2600; }, true, false, true},
      {"CAPE 35 % off", [](HailRec& r, HailIn&) { r.mucape = 2700; }, false, false, true},
      {"small CAPE: 50 %", [](HailRec& r, HailIn& in) { in.mucape = 400, r.mucape = 600; }, false, true, false},
      {"lapse rate 1.5 off", [](HailRec& r, HailIn&) { r.lr = 6; }, true, false, true},
      {"lapse rate 2 off", [](HailRec& r, HailIn&) { r.lr = 9.5f; }, true, false, false},
      {"500 mb on the narrow bound", [](HailRec& r, HailIn&) { r.temp = -10.5f; }, true, true, true},
      {"500 mb 7 off", [](HailRec& r, HailIn&) { r.temp = -19; }, true, false, true},
      {"500 mb 9 off", [](HailRec& r, HailIn&) { r.temp = -3; }, true, false, false},
      {"500 mb beyond", [](HailRec& r, HailIn&) { r.temp = -2.75f; }, false, false, false},
      {"0-6 km 6 off", [](HailRec& r, HailIn&) { r.shr = 31; }, true, true, true},
      {"0-6 km 9 off", [](HailRec& r, HailIn&) { r.shr = 16; }, true, false, true},
      {"0-6 km 12 off", [](HailRec& r, HailIn&) { r.shr = 37; }, true, false, false},
      {"0-9 km 15 off", [](HailRec& r, HailIn&) { r.km9 = 50; }, true, true, true},
      {"0-9 km 22 off", [](HailRec& r, HailIn&) { r.km9 = 13; }, true, false, true},
      {"0-9 km beyond", [](HailRec& r, HailIn&) { r.km9 = 57.5f; }, false, false, false},
      {"0-3 km 8 off", [](HailRec& r, HailIn&) { r.shr3 = 23; }, true, true, true},
      {"0-3 km 10 off", [](HailRec& r, HailIn&) { r.shr3 = 5; }, true, false, true},
      {"0-3 km beyond", [](HailRec& r, HailIn&) { r.shr3 = 25.5f; }, false, false, false},
      {"helicity 200: tolerance 100", [](HailRec& r, HailIn&) { r.srh = 300; }, true, true, true},
      {"helicity 200: beyond", [](HailRec& r, HailIn&) { r.srh = 301; }, true, false, true},
      {"helicity 40: tolerance 25", [](HailRec& r, HailIn& in) { in.srh = 40, r.srh = 15; }, true, true, true},
      {"helicity 40: beyond", [](HailRec& r, HailIn& in) { in.srh = 40, r.srh = 65.5f; }, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HailRec r;
    HailIn in;
    c.edit(r, in);
    // The list holds this one record, so each count below is 0 or 1 and tells directly whether the
    // record passed.
    const HailOut o = search(dir.write("hail.txt", hail_list({r.line()})), in);
    EXPECT_EQ(o.iret, 0);
    EXPECT_EQ(o.matches, c.broad ? 1 : 0);
    EXPECT_EQ(o.tier1, c.narrow ? 1 : 0);
    EXPECT_EQ(o.matches2, c.medium ? 1 : 0);
    // The printed "found" follows the broad test: in the small CAPE case it is 0 although the
    // narrow test matches.
    EXPECT_EQ(o.printed, strformat(" SARS Searching 1 soundings, found %d\n", c.broad ? 1 : 0));
  }
}

TEST_F(Analogs, HailOutputs) {
  test::ScopedTrace tracing;  // the test reads trace lines
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) {
    HailRec r;
    r.name = strformat("CASE%02dXXXXXXXXXXXXXX", i);  // 20 characters, cut to 15
    // Five sizes lie on the 2.0 limit and fifteen just under it, so an exclusive comparison or a
    // rounded size would change p1.
    r.size = i < 5 ? 2.0f : 1.99f;
    lines.push_back(r.line());
  }
  HailRec far;  // broad only
  // 8 degrees off at 500 mb is too far for the narrow and medium tests but within the broad one.
  // The size of 4 therefore counts in p1, making 6 large reports of 21, and stays out of avsize,
  // which is 39.85 / 20 = 1.9925.
  far.temp = -20, far.size = 4;
  lines.push_back(far.line());

  const HailOut o = search(dir.write("hail.txt", hail_list(lines)));
  EXPECT_EQ(o.iret, 0);
  EXPECT_EQ(o.matches, 21);
  EXPECT_FLOAT_EQ(o.p1, 100.0f * 6 / 21);  // sizes of 2.0 count, 1.99 do not
  EXPECT_EQ(o.matches2, 20);
  EXPECT_FLOAT_EQ(o.avsize, (5 * 2.0f + 15 * 1.99f) / 20);
  EXPECT_EQ(o.tier1, 20);
  // The names and sizes come back in list order. The count in tier1 is not cut to the 14 returned:
  // it is 20 here.
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(o.names[static_cast<std::size_t>(i)], strformat("CASE%02dXXXXXXXXX", i));
    EXPECT_EQ(o.sizes[static_cast<std::size_t>(i)], i < 5 ? 2.0f : 1.99f);
  }
  EXPECT_EQ(o.names[14], std::string(15, ' '));  // only 14 are returned
  EXPECT_EQ(o.sizes[14], -1.0f);
  EXPECT_EQ(o.printed, " SARS Searching 21 soundings, found 21\n");
}

TEST_F(Analogs, FreeFormatRecords) {
  test::ScopedTrace tracing;  // the test reads trace lines
  HailRec r;
  std::string tabs = r.line("\t");
  std::string commas = r.line(",");
  std::string mixed = r.line(" ,  ");
  // The first six lines are readable and the last five are not. Accepted are blanks, tabs and
  // commas as separators, a carriage return at the end, fields after the 15th, and numbers with a
  // plus sign, a bare point or an exponent.
  const std::vector<std::string> lines = {
      r.line(),
      commas,
      "  " + mixed + "   ",
      tabs + "\r",
      r.line() + " extra fields 1 2",
      "+" + r.name + " +357 1.75e0 2.0E3 14. -12 -20 7.5 7 15 25 35 200 1.2 0",
      "",
      "too few 1 2 3",
      r.name + " 357 x 2000 14 -12 -20 7.5 7 15 25 35 200 1.2 0",    // a word for a number
      r.name + " 357 nan 2000 14 -12 -20 7.5 7 15 25 35 200 1.2 0",  // not a number
      r.name + " 357 1.75 2000 14 -12 -20 7.5 7 15 25,,35 200 1.2",  // ",," is one separator: 14 fields
  };
  const HailOut o = search(dir.write("hail.txt", hail_list(lines)));
  EXPECT_EQ(o.iret, 0);
  EXPECT_EQ(o.printed, " SARS Searching 6 soundings, found 6\n");
  // Passing the narrow test shows that the six records were read with the right numbers in the
  // right fields, not merely counted.
  EXPECT_EQ(o.tier1, 6);
  // The plus sign belongs to the name, which comes back blank-padded to 15 characters.
  EXPECT_EQ(o.names[5], field("+99050400OUN", 15));
}

TEST_F(Analogs, ARecordWithANulIsSkippedAndNeverJoinsTheNext) {
  test::ScopedTrace tracing;  // the test reads trace lines
  HailRec r;
  const std::string whole = r.line();
  // Cutting off the name leaves the blank in front of the first number, so this line would
  // complete the name before it if the reader ran past the NUL and the line end.
  const std::string numbers = whole.substr(r.name.size());  // " 357 1.75 ..."
  const std::vector<std::string> lines = {
      r.name + '\0', numbers,   // joined, these two would make one record
      whole,
      whole + '\0' + " junk",   // fields before the NUL are not enough
  };
  const HailOut o = search(dir.write("hail.txt", hail_list(lines)));
  EXPECT_EQ(o.iret, 0);
  // The one record counted is the third line. The fourth has all 15 fields before its NUL and is
  // still skipped.
  EXPECT_EQ(o.printed, " SARS Searching 1 soundings, found 1\n");
}

TEST_F(Analogs, HailListProblems) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // Header only, and no header at all: nothing to search.
  for (const char* text : {"DATE/RAOB ...\n", ""}) {
    const HailOut o = search(dir.write("hail.txt", text));
    EXPECT_EQ(o.iret, 0);
    EXPECT_EQ(o.printed, " SARS Searching 0 soundings, found 0\n");
    EXPECT_EQ(o.tier1, 0);
    EXPECT_EQ(o.matches, 0);
    // With no matches, the percentage and the average are 0 and not the NaN that 0 / 0 would give,
    // which would fail these comparisons.
    EXPECT_EQ(o.p1, 0);
    EXPECT_EQ(o.avsize, 0);
    EXPECT_EQ(o.matches2, 0);
  }

  // No list: the counts are cleared, the average is left alone.
  HailOut o = search(dir.file("none.txt"));
  EXPECT_EQ(o.iret, ANALOG_NO_LIST);
  EXPECT_EQ(o.printed, " ERROR - SARS input file not found.  Aborting...\n");
  EXPECT_EQ(o.tier1, 0);
  EXPECT_EQ(o.matches, 0);
  EXPECT_EQ(o.p1, 0);
  EXPECT_EQ(o.avsize, -1);
  // The medium count also still has its starting value, so after this error a caller can't take
  // matches2 or avsize as results.
  EXPECT_EQ(o.matches2, -1);
}

TEST_F(Analogs, FullListIsAnErrorNotAnExit) {
  test::ScopedTrace tracing;  // the test reads trace lines
  HailRec r;
  const std::string rec = r.line() + "\n";
  std::string text = "HEADER\n";
  // The list counts as full on reaching kAnalogRecords, so one record fewer is the most that can
  // be searched. The expected text below spells out 14999 and has to follow if the constant
  // changes.
  for (int i = 0; i < kAnalogRecords - 1; ++i) text += rec;
  const std::string path = dir.write("hail.txt", text);

  HailOut o = search(path);  // 14999 records still fit
  EXPECT_EQ(o.iret, 0);
  EXPECT_EQ(o.printed, " SARS Searching 14999 soundings, found 14999\n");

  dir.write("hail.txt", text + rec);  // 15000: the process lives on
  // The whole result is replaced, so the zeros below were written by this search and are not left
  // from the one before. Unlike a missing list, a full one clears avsize and matches2 too.
  o = search(path);
  EXPECT_EQ(o.iret, ANALOG_LIST_FULL);
  EXPECT_EQ(o.printed, " Array size too small to read in data...99999\n");
  EXPECT_EQ(o.tier1, 0);
  EXPECT_EQ(o.matches, 0);
  EXPECT_EQ(o.p1, 0);
  EXPECT_EQ(o.avsize, 0);
  EXPECT_EQ(o.matches2, 0);
}

TEST_F(Analogs, ListFileNameIsAnEightyCharacterField) {
  HailRec r;
  const std::string path = dir.write("hail.txt", hail_list({r.line()}));
  // A path of 80 characters or more would not fit the field, and the three forms below would no
  // longer name the same file.
  ASSERT_LT(path.size(), 80u);
  int tier1 = 0, iret = 0;
  float matches, p1, avsize, matches2;
  std::vector<std::string> names = fields(15, 15);
  std::vector<float> sizes(15);
  const HailIn in;
  const std::string given[] = {
      field(path, 80),                          // blank-padded
      path + std::string(1, '\0') + "garbage",  // terminated
      field(path, 80) + "beyond the field",     // longer than its field
  };
  for (const std::string& fname : given) {
    test::capture_stdout([&] {
      // Called directly because search() pads the name to 80 characters itself, which would hide
      // the differences between the three forms.
      sars_(in.mumr, in.mucape, in.temp, in.lr, in.shr, in.km9, in.shr3, in.ship, in.srh, tier1, matches, p1, avsize,
            matches2, names, sizes, fname, iret);
    });
    EXPECT_EQ(iret, 0);
    // tier1 starts at 0, so a 1 shows that the list was found and its record read.
    EXPECT_EQ(tier1, 1);
  }
}

// The current sounding's values for the supercell search.
struct SupIn {
  // As with the hail values, these equal the matching fields of a default SupRec, so an unedited
  // pair passes both tests.
  float mlcape = 2000, mllcl = 1000, temp = -12, lr = 7.5f, shr = 45, srh = 250, shr3k = 30, shr9k = 60, srh3 = 300;
};

struct SupRec {
  std::string name = "990504/0000OUN";
  int category = 2;
  float mr = 14, mlcape = 2000, mlcin = -20, mllcl = 1000, srh = 250, shr = 45, stp = 3, temp = -12, dir = 240,
        lr = 7.5f, shr3k = 30, shr9k = 60, srh3 = 300;

  std::string line() const {
    // The category is written as a whole number, since the reader rejects a record with a fraction
    // there. With the name and the 13 numbers that follow it makes 15 fields.
    std::string s = name + " " + std::to_string(category);
    for (float v : {mr, mlcape, mlcin, mllcl, srh, shr, stp, temp, dir, lr, shr3k, shr9k, srh3})
      s += " " + strformat("%g", v);
    return s;
  }
};

struct SupOut {
  int tier1 = -1, iret = 99;
  float matches = -1, p1 = -1;
  std::vector<std::string> names = fields(15, 15);
  std::vector<float> cats = std::vector<float>(15, -1.0f);
  std::string printed;
};

SupOut supercells(const std::string& path, const SupIn& in = {}) {
  SupOut o;
  o.printed = test::capture_stdout([&] {
    // The two shears and srh3 come after the file name, apart from the other sounding values.
    spvirdel_(in.mlcape, in.mllcl, in.temp, in.lr, in.shr, in.srh, o.tier1, o.matches, o.p1, o.names, o.cats,
              field(path, 80), in.shr3k, in.shr9k, in.srh3, o.iret);
  });
  return o;
}

TEST_F(Analogs, SupercellTolerances) {
  struct Case {
    const char* name;
    void (*edit)(SupRec&, SupIn&);
    bool broad, narrow;
  };
  // The helicity tolerances vary with the sounding's own helicity: the broad test allows 250 at
  // 250, 60 at -60 and 100 at 40. Neither test contains the other: an LCL 200 m off fails the
  // broad test and passes the narrow one, while a CAPE 1300 off does the reverse.
  const Case cases[] = {
      {"identical", [](SupRec&, SupIn&) {}, true, true},
      {"srh 250: broad 250", [](SupRec& r, SupIn&) { r.srh = 500; }, true, false},
      {"srh 250: narrow 75", [](SupRec& r, SupIn&) { r.srh = 175; }, true, true},
      {"srh 250: beyond narrow", [](SupRec& r, SupIn&) { r.srh = 174; }, true, false},
      {"srh -60: broad 60", [](SupRec& r, SupIn& in) { in.srh = -60, r.srh = -120; }, true, false},
      {"srh -60: beyond broad", [](SupRec& r, SupIn& in) { in.srh = -60, r.srh = -121; }, false, false},
      {"srh -60: narrow 50", [](SupRec& r, SupIn& in) { in.srh = -60, r.srh = -10; }, true, true},
      {"srh 40: broad 100", [](SupRec& r, SupIn& in) { in.srh = 40, r.srh = 140; }, true, false},
      {"CAPE 1300 off", [](SupRec& r, SupIn&) { r.mlcape = 3300; }, true, false},
      {"CAPE 25 %", [](SupRec& r, SupIn&) { r.mlcape = 2500; }, true, true},
      {"LCL 50 off", [](SupRec& r, SupIn&) { r.mllcl = 1050; }, true, true},
      {"LCL 200 off", [](SupRec& r, SupIn&) { r.mllcl = 800; }, false, true},
      {"0-6 km 14 off", [](SupRec& r, SupIn&) { r.shr = 59; }, true, false},
      {"500 mb 5 off", [](SupRec& r, SupIn&) { r.temp = -17; }, true, true},
      {"500 mb 7 off", [](SupRec& r, SupIn&) { r.temp = -5; }, true, false},
      {"lapse rate 1 off", [](SupRec& r, SupIn&) { r.lr = 6.5f; }, true, false},
      {"0-3 km 15 off", [](SupRec& r, SupIn&) { r.shr3k = 45; }, true, true},
      {"0-3 km beyond", [](SupRec& r, SupIn&) { r.shr3k = 45.5f; }, true, false},
      {"0-9 km 25 off", [](SupRec& r, SupIn&) { r.shr9k = 35; }, true, true},
      {"srh3 300: 150", [](SupRec& r, SupIn&) { r.srh3 = 450; }, true, true},
      {"srh3 60: 50", [](SupRec& r, SupIn& in) { in.srh3 = 60, r.srh3 = 110.5f; }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SupRec r;
    SupIn in;
    c.edit(r, in);
    const SupOut o = supercells(dir.write("sup.txt", hail_list({r.line()})), in);
    EXPECT_EQ(o.iret, 0);
    EXPECT_EQ(o.matches, c.broad ? 1 : 0);
    // The default category of 2 counts towards p1, so one broad match gives 100 percent; no match
    // gives 0.
    EXPECT_EQ(o.p1, c.broad ? 100 : 0);
    EXPECT_EQ(o.tier1, c.narrow ? 1 : 0);
    EXPECT_EQ(o.printed, "");
  }
}

TEST_F(Analogs, SupercellCategories) {
  std::vector<std::string> lines;
  const int cats[] = {0, 1, 2, 3, 0, 0};
  for (int c : cats) {
    SupRec r;
    r.category = c;
    // The name has 16 characters, one more than a returned field holds, so the last underscore is
    // lost.
    r.name = strformat("%d_SIXTEEN_CHARS_", c);
    lines.push_back(r.line());
  }
  const SupOut o = supercells(dir.write("sup.txt", hail_list(lines)));
  EXPECT_EQ(o.iret, 0);
  EXPECT_EQ(o.matches, 5);  // category 3 counts in neither
  // Categories 1 and 2 are two of the five broad matches, or 40 percent; the three records of
  // category 0 count in the total alone. Category 3 still counts in tier1 and is returned with the
  // others.
  EXPECT_EQ(o.p1, 40);
  EXPECT_EQ(o.tier1, 6);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(o.names[i], strformat("%d_SIXTEEN_CHARS", cats[i]));
    EXPECT_EQ(o.cats[i], static_cast<float>(cats[i]));
  }

  // No broad match: p1 stays 0.
  SupIn far;
  // 7000 away from the records' CAPE of 2000, far outside the broad tolerance. The list written
  // above is searched again.
  far.mlcape = 9000;
  const SupOut none = supercells(dir.file("sup.txt"), far);
  EXPECT_EQ(none.matches, 0);
  EXPECT_EQ(none.p1, 0);
}

TEST_F(Analogs, SupercellListProblems) {
  test::ScopedTrace tracing;  // the test reads trace lines
  SupOut o = supercells(dir.file("none.txt"));
  EXPECT_EQ(o.iret, ANALOG_NO_LIST);
  EXPECT_EQ(o.printed, " ERROR - SARS input file not found.  Aborting...\n");
  EXPECT_EQ(o.tier1, 0);
  EXPECT_EQ(o.matches, 0);
  EXPECT_EQ(o.p1, 0);

  // A category that is not a whole number makes the record unreadable.
  SupRec r;
  std::string bad = r.line();
  // The first " 2 " in the line is the category, right after the name, so no other field changes.
  bad.replace(bad.find(" 2 "), 3, " 2.5 ");
  o = supercells(dir.write("sup.txt", hail_list({bad, r.line()})));
  // The unreadable record is skipped and the search goes on to the good one after it.
  EXPECT_EQ(o.tier1, 1);

  std::string text = "HEADER\n";
  // Both searches share the limit: kAnalogRecords records are already too many here as well.
  for (int i = 0; i < kAnalogRecords; ++i) text += r.line() + "\n";
  o = supercells(dir.write("sup.txt", text));
  EXPECT_EQ(o.iret, ANALOG_LIST_FULL);
  EXPECT_EQ(o.printed, " Array size too small to read in data...99999\n");
  EXPECT_EQ(o.matches, 0);
  EXPECT_EQ(o.tier1, 0);
}

}  // namespace
}  // namespace broma
