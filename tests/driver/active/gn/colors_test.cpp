/*
 * Checks the colour map and the graphics colours that refer to it. cctabl loads the map into
 * zavCmap, then csctbl loads the graphics colours into zavColrs, matching them against that map,
 * so the map has to be loaded first. A graphics colour is either a reference, with a map index and
 * components of -1, or a colour of its own, with index -1 and real components. Table-driven cases
 * write their tables, load them and run a check on the globals; separate tests cover absent files,
 * the shipped tables and csinit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/active/gn/colors.h"
#include "support/files.h"
#include "zavlib/in/imgdef.h"

namespace broma {
namespace {

// Gathers three components into one value, so a single EXPECT_EQ compares them together and a
// failure prints them through operator<<.
struct Comp {
  int r, g, b;
  bool operator==(const Comp&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Comp& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

Comp comp(const ZavColor& c) { return {c.red, c.green, c.blue}; }
Comp comp(const ZavCmapEntry& e) { return {e.red, e.green, e.blue}; }

// Builds n valid map lines with distinct names, C0 upwards, to reach the map's limit; tail adds
// lines that must not count as colours.
std::string map_lines(int n, const std::string& tail = "") {
  std::string s;
  for (int i = 0; i < n; ++i) s += "C" + std::to_string(i) + " A 1 2 3 x\n";
  return s + tail;
}

// The order fixes the indices the checks use: WHITE 0, RED 1, SCARLET 2, LTGRAY 3. RED and SCARLET
// share their components on purpose, to show which one a search by components picks.
const char* const kMap =
    "! name abbr r g b xname\n"
    "WHITE WHI 255 255 255 white\n"
    "RED RED 255 0 0 red\n"
    "SCARLET SCA 255 0 0 scarlet\n"
    "LTGRAY LGR 211 211 211 light gray\n";

struct Case {
  // Also serves as the key for generated tables in the test body and as the source of the test's
  // name, so a changed label may need a change there too.
  const char* what;
  const char* map;    // coltbl.tbl; null: none
  const char* graph;  // coltbl.xwp; null: none
  int map_status;
  // Compared only when the case has a graphics table, since csctbl is not called otherwise.
  int graph_status;
  // Runs after both loads and sees the global tables as they left them; null skips it.
  std::function<void()> check;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Starts from 99 so that a call which leaves iret unset cannot pass for a success.
int status_of(const std::function<void(int&)>& f) {
  int iret = 99;
  f(iret);
  return iret;
}

const Case kCases[] = {
    {"six-field line", "WHITE WHI 255 255 255 white\n", nullptr, 0, 0,
     [] {
       ASSERT_EQ(zavCmap.count, 1);
       const ZavCmapEntry& e = zavCmap.color[0];
       EXPECT_EQ(e.gcname.str(), "WHITE");
       EXPECT_EQ(e.abvname.str(), "WHI");
       EXPECT_EQ(comp(e), (Comp{255, 255, 255}));
       EXPECT_EQ(e.xname.str(), "white");
     }},
    {"two-word X name, no X name, tabs and bad lines",
     "LTGRAY\tLGR 211 211 211   light \t gray\nBARE B 1 2 3\nBAD X 256 0 0 bad\n"
     "NEG Y -1 0 0 neg\nTXT Z red 7 8\n# hash comment 1 2 3\n; semi 1 2 3 x\n",
     nullptr, 0, 0,
     [] {
       // LTGRAY, BARE and TXT count. 256 and -1 are out of range, and the # and ; lines are
       // comments.
       ASSERT_EQ(zavCmap.count, 3);
       EXPECT_EQ(zavCmap.color[0].xname.str(), "light gray");
       EXPECT_EQ(zavCmap.color[1].xname.str(), "");
       EXPECT_EQ(zavCmap.color[2].gcname.str(), "TXT");  // overwrote the refused lines
       // A component that is not a number reads as 0 and does not get its line refused.
       EXPECT_EQ(comp(zavCmap.color[2]), (Comp{0, 7, 8}));
     }},
    {"501 colours give 500", nullptr, nullptr, CLR_NOT_FOUND, 0, nullptr},
    {"500 colours and comments", nullptr, nullptr, 0, 0, nullptr},
    {"over-long names are cut",
     "ABCDEFGHIJKLMNOPQRS ABCDE 1 2 3 a b c d e f g h i j k l m n o p q r s t u v w\n",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQ x 4 5 6\n", 0, 0,
     [] {
       const ZavCmapEntry& e = zavCmap.color[0];
       // The limits are 15 characters for the name, 3 for the abbreviation and 39 for the X name:
       // 20 letters and 19 blanks. Graphics names are cut at 39 too, whether they come from the
       // table or from cscnam.
       EXPECT_EQ(e.gcname.str(), "ABCDEFGHIJKLMNO");
       EXPECT_EQ(e.abvname.str(), "ABC");
       EXPECT_EQ(e.xname.str(), "a b c d e f g h i j k l m n o p q r s t");
       EXPECT_EQ(zavColrs[0].name.str(), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM");
       int iret = 0;
       cscnam(0, "0123456789012345678901234567890123456789XYZ", iret);
       EXPECT_EQ(zavColrs[0].name.str(), "012345678901234567890123456789012345678");
     }},
    {"a line longer than 79 characters is read in pieces",
     "LONG L 1 2 3 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "NEXT N 4 5 6 tail\n",
     nullptr, 0, 0,
     [] {
       // No newline stands between the a's and NEXT in the table. The first piece ends right
       // there, so the rest of the same line is parsed as an entry of its own.
       ASSERT_EQ(zavCmap.count, 2);
       EXPECT_EQ(zavCmap.color[1].gcname.str(), "NEXT");
       EXPECT_EQ(comp(zavCmap.color[1]), (Comp{4, 5, 6}));
     }},
    {"graphics lines: references, own colours, nothing", kMap,
     "WHI x N N N\n"         // abbreviation, no components
     "white x 255 255 255\n"  // X name, the map's components
     "Red x 1 2 3\n"          // differing components
     "UNKNOWN x N 0 0\n"      // defines nothing
     "UNKNOWN x 9 8 7\n"      // own colour
     "LTGRAY x 300 0 0\n"     // bad components of a map colour
     "short x 1 2\n",
     0, 0,
     [] {
       // Seven lines give five colours: the UNKNOWN line with N and the line with two components
       // take no slot, so later colours move up.
       ASSERT_EQ(nzavC, 5);
       EXPECT_EQ(zavColrs[0].index, 0);
       EXPECT_EQ(comp(zavColrs[0]), (Comp{-1, -1, -1}));
       EXPECT_EQ(zavColrs[0].name.str(), "WHI");
       EXPECT_EQ(zavColrs[1].index, 0);
       // Red matches a map name, but 1 2 3 is not the map's 255 0 0, so the line's own components
       // win and the reference is dropped.
       EXPECT_EQ(zavColrs[2].index, -1);
       EXPECT_EQ(comp(zavColrs[2]), (Comp{1, 2, 3}));
       EXPECT_EQ(zavColrs[3].index, -1);
       EXPECT_EQ(zavColrs[3].name.str(), "UNKNOWN");
       EXPECT_EQ(comp(zavColrs[3]), (Comp{9, 8, 7}));
       // 300 is out of range, yet the name is in the map, so the line becomes a reference to entry
       // 3 instead of being refused.
       EXPECT_EQ(zavColrs[4].index, 3);
     }},
    {"34 graphics colours give 33", kMap, nullptr, 0, CLR_NOT_FOUND, nullptr},
    {"a short line leaves nothing of an earlier load", kMap, "red x 1 2 3\nwhite x N N N\n", 0, 0,
     [] {
       int iret = 0;
       // Planted in slot 0, which the next load fills with a line that has no X name; the empty
       // name below shows that the slot was cleared.
       zavCmap.color[0].xname = "old";
       test::TempDir d2;
       d2.write("tbl/colors/second.tbl", "NEW N 1 2\nNEWER N2 7 7 7\n");
       test::ScopedEnv root("ZAVTBL", d2.path() + "/tbl");
       cctabl("second.tbl", iret);
       EXPECT_EQ(iret, 0);
       // NEW has only two components and is refused, so NEWER takes slot 0.
       ASSERT_EQ(zavCmap.count, 1);
       EXPECT_EQ(zavCmap.color[0].gcname.str(), "NEWER");
       EXPECT_EQ(zavCmap.color[0].xname.str(), "");
       EXPECT_EQ(zavCmap.color[1].gcname.str(), "RED");  // beyond the count, as it was
     }},
    {"cscnam", kMap, "red x N N N\nNONE x 1 2 3\n", 0, 0,
     [] {
       EXPECT_EQ(status_of([](int& i) { cscnam(0, "RED", i); }), 0);  // case only: unchanged
       EXPECT_EQ(zavColrs[0].name.str(), "red");
       // The name differs from NONE in case only, so the colour keeps its components, but the
       // status still says that the map lacks it.
       EXPECT_EQ(status_of([](int& i) { cscnam(1, "none", i); }), CLR_NOT_FOUND);
       EXPECT_EQ(comp(zavColrs[1]), (Comp{1, 2, 3}));
       EXPECT_EQ(status_of([](int& i) { cscnam(0, "Scarlet", i); }), 0);
       EXPECT_EQ(zavColrs[0].index, 2);
       EXPECT_EQ(zavColrs[0].name.str(), "Scarlet");
       // A name that is new and not in the map is stored all the same, and the colour's old
       // components 1 2 3 are lost.
       EXPECT_EQ(status_of([](int& i) { cscnam(1, "nowhere", i); }), CLR_NOT_FOUND);
       EXPECT_EQ(zavColrs[1].index, -1);
       EXPECT_EQ(comp(zavColrs[1]), (Comp{-1, -1, -1}));
       EXPECT_EQ(zavColrs[1].name.str(), "nowhere");
     }},
    {"cscrgb", kMap, "white x N N N\nOWN x 1 2 3\n", 0, 0,
     [] {
       EXPECT_EQ(status_of([](int& i) { cscrgb(1, 255, 0, 0, i); }), 0);
       EXPECT_EQ(zavColrs[1].index, 1);  // the first map entry with these components
       EXPECT_EQ(zavColrs[1].name.str(), "RED");
       EXPECT_EQ(comp(zavColrs[1]), (Comp{-1, -1, -1}));
       // A reference holds -1 in its components, so this triple equals what is stored and changes
       // nothing. Further down, the same triple is refused for a colour that has its own
       // components.
       EXPECT_EQ(status_of([](int& i) { cscrgb(1, -1, -1, -1, i); }), 0);
       EXPECT_EQ(zavColrs[1].index, 1);
       EXPECT_EQ(status_of([](int& i) { cscrgb(0, 10, 20, 30, i); }), CLR_NOT_FOUND);
       EXPECT_EQ(zavColrs[0].name.str(), "No Name");
       EXPECT_EQ(zavColrs[0].index, -1);
       EXPECT_EQ(comp(zavColrs[0]), (Comp{10, 20, 30}));
       // A marker: had the next call stored the colour again, the name would be back to "No Name".
       zavColrs[0].name = "kept";
       EXPECT_EQ(status_of([](int& i) { cscrgb(0, 10, 20, 30, i); }), 0);  // its own components
       EXPECT_EQ(zavColrs[0].name.str(), "kept");
       EXPECT_EQ(status_of([](int& i) { cscrgb(0, -1, -1, -1, i); }), CLR_BAD_COMPONENTS);
       EXPECT_EQ(status_of([](int& i) { cscrgb(0, 0, 256, 0, i); }), CLR_BAD_COMPONENTS);
       EXPECT_EQ(status_of([](int& i) { cscrgb(0, -1, 0, 0, i); }), CLR_BAD_COMPONENTS);
       EXPECT_EQ(comp(zavColrs[0]), (Comp{10, 20, 30}));
     }},
    {"cqcomp", kMap, "ltgray x N N N\nOWN x 1 2 3\n", 0, 0,
     [] {
       std::string name = "?";
       std::string xname = "?";
       int r = 0, g = 0, b = 0;
       // For a reference the name is the graphics table's own spelling, while the components and
       // the X name come from map entry 3.
       EXPECT_EQ(status_of([&](int& i) { cqcomp(0, &name, r, g, b, &xname, i); }), 0);
       EXPECT_EQ(name, "ltgray");
       EXPECT_EQ(xname, "light gray");
       EXPECT_EQ((Comp{r, g, b}), (Comp{211, 211, 211}));
       EXPECT_EQ(status_of([&](int& i) { cqcomp(1, &name, r, g, b, &xname, i); }), 0);
       EXPECT_EQ(name, "OWN");
       EXPECT_EQ(xname, "No name");
       EXPECT_EQ((Comp{r, g, b}), (Comp{1, 2, 3}));
       // Callers that want just the components may pass null for both names.
       EXPECT_EQ(status_of([&](int& i) { cqcomp(1, nullptr, r, g, b, nullptr, i); }), 0);
     }},
    {"colour numbers outside the table", kMap, "white x N N N\nred x N N N\n", 0, 0,
     [] {
       // Two colours are loaded, so 0 and 1 are valid and 2 is the first number outside. The bound
       // is the loaded count, not the table's capacity.
       for (int bad : {-1, 2, 33, 101}) {
         EXPECT_EQ(status_of([&](int& i) { cscnam(bad, "red", i); }), CLR_BAD_NUMBER) << bad;
         EXPECT_EQ(status_of([&](int& i) { cscrgb(bad, 1, 2, 3, i); }), CLR_BAD_NUMBER) << bad;
         // Preset to 7 to show that a refused query sets the components to 0 rather than leaving
         // them.
         int r = 7, g = 7, b = 7;
         EXPECT_EQ(status_of([&](int& i) { cqcomp(bad, nullptr, r, g, b, nullptr, i); }), CLR_BAD_NUMBER);
         EXPECT_EQ((Comp{r, g, b}), (Comp{0, 0, 0}));
       }
     }},
};

// The colour tables are globals, so they are reset before and after a test to keep one case's
// colours out of the next.
class ColourTables : public ::testing::TestWithParam<Case>, public test::TableRoot {
 protected:
  void SetUp() override { reset_gn_state(); }
  void TearDown() override { reset_gn_state(); }
};

TEST_P(ColourTables, Case) {
  const Case& c = GetParam();
  std::string map = c.map ? c.map : "";
  const std::string what = c.what;
  // These tables are too long to write out in kCases, so they are built here when the label
  // matches exactly.
  if (what == "501 colours give 500") map = map_lines(501);
  if (what == "500 colours and comments") map = map_lines(500, "! end\n# more\n\n");
  std::string graph = c.graph ? c.graph : "";
  if (what == "34 graphics colours give 33")
    for (int i = 0; i < 34; ++i) graph += "red x N N N\n";
  if (!map.empty()) table("colors", "coltbl.tbl", map);
  if (!graph.empty()) table("colors", "coltbl.xwp", graph);

  int iret = 99;
  cctabl(nullptr, iret);
  EXPECT_EQ(iret, map.empty() ? CLR_NO_TABLE : c.map_status);
  if (what == "501 colours give 500" || what == "500 colours and comments") {
    EXPECT_EQ(zavCmap.count, 500);
  }
  if (!graph.empty()) {
    // The parity of the label's length picks the form, so both get used across the cases: "cscnam"
    // has 6 characters and passes the empty string.
    csctbl(what.size() % 2 ? nullptr : "", iret);  // null and empty both mean the default
    EXPECT_EQ(iret, c.graph_status);
    if (c.graph_status == CLR_NOT_FOUND) {
      // Too many colours is reported as CLR_NOT_FOUND, but the first 33 stay loaded.
      EXPECT_EQ(nzavC, 33);
    }
  }
  if (c.check) c.check();
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourTables, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores, so other
                           // characters become underscores; labels must still differ after that.
                           // The cast matters because isalnum is undefined for negative char
                           // values.
                           for (const char* p = info.param.what; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

class ColourTableFiles : public ::testing::Test, public test::TableRoot {
 protected:
  void SetUp() override { reset_gn_state(); }
  void TearDown() override { reset_gn_state(); }
};

// Loads good tables first, then asks for absent ones: the counts and the reference to RED must
// survive the failed loads.
TEST_F(ColourTableFiles, MissingTablesLeaveTheTablesAlone) {
  table("colors", "coltbl.tbl", kMap);
  table("colors", "coltbl.xwp", "red x N N N\n");
  int iret = 0;
  cctabl(nullptr, iret);
  csctbl(nullptr, iret);
  cctabl("absent.tbl", iret);
  EXPECT_EQ(iret, CLR_NO_TABLE);
  csctbl("absent.xwp", iret);
  EXPECT_EQ(iret, CLR_NO_TABLE);
  EXPECT_EQ(zavCmap.count, 4);
  EXPECT_EQ(nzavC, 1);
  EXPECT_EQ(zavColrs[0].index, 1);
}

TEST_F(ColourTableFiles, ShippedTables) {
  test::ScopedEnv shipped("ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables");
  int iret = 9;
  cctabl(nullptr, iret);
  EXPECT_EQ(iret, 0);
  csctbl(nullptr, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nzavC, 33);
  int refs = 0;
  // Adds 1 for each colour that refers to the map, so at least 30 of the 33 shipped colours must
  // be found there.
  for (int i = 0; i < nzavC; ++i) refs += zavColrs[i].index >= 0;
  EXPECT_GE(refs, 30);
  int r = 0, g = 0, b = 0;
  cqcomp(2, nullptr, r, g, b, nullptr, iret);
  EXPECT_EQ((Comp{r, g, b}), (Comp{255, 0, 0}));
  cqcomp(3, nullptr, r, g, b, nullptr, iret);
  EXPECT_EQ((Comp{r, g, b}), (Comp{0, 255, 0}));
}

// The first csinit empties both buffers and zeroes the size. They are then filled again, and the
// second call must leave them, so repeated initialisation does not discard a loaded image.
TEST_F(ColourTableFiles, CsinitResetsTheImageBuffersOnce) {
  imgData.assign(10, 1);
  rawData.assign(5, 2);
  last_rawsize = 5;
  int iret = 9;
  csinit(iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(imgData.empty());
  EXPECT_TRUE(rawData.empty());
  EXPECT_EQ(last_rawsize, 0u);
  imgData.assign(10, 1);
  last_rawsize = 3;
  csinit(iret);
  EXPECT_EQ(imgData.size(), 10u);
  EXPECT_EQ(last_rawsize, 3u);
  // The second csinit kept these values, so they are cleared by hand.
  imgData.clear();
  last_rawsize = 0;
}

}  // namespace
}  // namespace broma
