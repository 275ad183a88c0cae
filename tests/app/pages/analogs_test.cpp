/*
 * Draws the analog panel on a recording canvas and reads back the texts, with their colours and
 * places, and the lines printed to standard output. Most panel tests draw once before any list
 * exists: that draw leaves the searched values in hail_in and supercell_in, and list records are
 * then built around those values to match at a chosen tier. The next draw reads the lists and is
 * the one examined. List names, current parcel, storm motion and the layer from p_bot to p_top are
 * globals shared with the panel, so set-up, first draw, lists and second draw have to come in this
 * order.
 */
#include "app/pages/analogs.h"

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/input/analog_lists.h"
#include "app/pages/panel_test.h"
#include "common/strformat.h"

namespace broma {
namespace {

class AnalogPanel : public test::PanelTest {
 protected:
  void SetUp() override {
    test::PanelTest::SetUp();
    display_mode_left = kPanelAnalogs;
    // Expected places are written as offsets from this corner, which is taken from skv once the
    // base SetUp() has run.
    X = skv.left + 712;
    Y = skv.bottom + 20;
  }
  std::string draw() {
    // Tests draw more than once, and text() or texts_with() would otherwise still find the calls
    // of an earlier draw.
    rec->calls.clear();
    return test::capture_stdout([] { show_sars(); });
  }
  void lists_of(const std::vector<std::string>& hail, const std::vector<std::string>& supercells) {
    sars_filename = test::write_list(lists, "nlist.txt", hail);
    sup_filename = test::write_list(lists, "sup.txt", supercells);
  }
  static std::size_t count(const std::string& out, const std::string& piece) {
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping occurrences would count
    // separately.
    for (std::size_t at = out.find(piece); at != std::string::npos; at = out.find(piece, at + 1)) ++n;
    return n;
  }
  int X = 0, Y = 0;
};

TEST(AnalogWords, CategoriesAndSizes) {
  struct Case {
    float category;
    const char* word;
    short colour;
  };
  // A category without a word of its own is printed as its number: 3 gives "3" in the colour of 2,
  // and -1 gives "-1" in the colour of 0.
  const Case cases[] = {{0, "NONTOR", 18}, {1, "WEAKTOR", 6}, {2, "SIGTOR", 2}, {3, "3", 2}, {-1, "-1", 18}};
  for (const Case& c : cases) {
    EXPECT_EQ(tornado_category_word(c.category), c.word) << c.category;
    EXPECT_EQ(tornado_category_colour(c.category), c.colour) << c.category;
  }
  EXPECT_EQ(hail_match_colour(1.75f), 18);
  EXPECT_EQ(hail_match_colour(0.88f), 8);
  EXPECT_EQ(hail_match_colour(2.00f), 5);
}

TEST_F(AnalogPanel, WithoutListsNoMatchesEitherSide) {
  test::ScopedTrace tracing;  // the test reads trace lines
  convective();
  const std::string out = draw();
  // The hail and the supercell search each report their missing list, and the panel still goes on
  // to draw both verdicts with 0 percent.
  EXPECT_EQ(count(out, "ERROR - SARS input file not found."), 2u);
  EXPECT_NE(text("SARS - Sounding Analog System"), nullptr);
  const DrawCall* hail = text("No Quality HAIL Matches");
  ASSERT_NE(hail, nullptr);
  EXPECT_EQ(hail->x1, X + 200);
  EXPECT_EQ(top(*hail), Y + 144);
  EXPECT_NE(text("No Quality SUPERCELL Matches"), nullptr);
  const DrawCall* verdict = text("SARS:  No Matches  (0% SIG)");
  ASSERT_NE(verdict, nullptr);
  EXPECT_EQ(top(*verdict), Y + 239);
  EXPECT_NE(text("SARS:  No Matches  (0% TOR)"), nullptr);
  // texts_with() goes by the start of a text: the verdicts above contain a "(" too, but begin with
  // "SARS:".
  EXPECT_TRUE(texts_with("(").empty());  // no count lines
}

TEST_F(AnalogPanel, VerdictsAtFiftyPercent) {
  test::ScopedTrace tracing;  // the test reads trace lines
  convective();
  // This draw is needed for its side effect: it fills hail_in and supercell_in, from which the
  // records below are built.
  draw();
  const auto& h = hail_in;
  const auto& s = supercell_in;
  // Both lists come to 2 of 4, or 50 percent. The hail sizes 2.0 and 2.5 count as significant
  // while 1.0 and 1.5 do not; the supercell categories 2 and 1 count as tornadic while the two 0
  // do not.
  lists_of({test::hail_record("A", 2.0f, h, test::Tier::kBroad), test::hail_record("B", 2.5f, h, test::Tier::kBroad),
            test::hail_record("C", 1.0f, h, test::Tier::kBroad), test::hail_record("D", 1.5f, h, test::Tier::kBroad)},
           {test::supercell_record("E", 2, s, test::Tier::kBroad), test::supercell_record("F", 1, s, test::Tier::kBroad),
            test::supercell_record("G", 0, s, test::Tier::kBroad),
            test::supercell_record("H", 0, s, test::Tier::kBroad)});
  const std::string out = draw();
  EXPECT_NE(out.find("50 Percent were SIG HAIL.\n"), std::string::npos);
  EXPECT_NE(out.find("50 Percent were TOR.\n"), std::string::npos);
  const DrawCall* sig = text("SARS:  **SIG HAIL!**  (50% SIG)");
  ASSERT_NE(sig, nullptr);
  EXPECT_EQ(sig->gc.foreground, 12u);
  // The 4 is the number of matches, but the 1148 does not come from the list, which holds just
  // four records here.
  const auto counts = texts_with("(4 matches out of 1148 sndgs)");
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(top(*counts[0]), Y + 225);
  // The same 50 percent is enough for the significant hail verdict above but leaves the supercell
  // verdict at NONTOR.
  const DrawCall* tor = text("SARS:  NONTOR  (50% TOR)");
  ASSERT_NE(tor, nullptr);
  EXPECT_EQ(tor->gc.foreground, 31u);
  const auto tor_counts = texts_with("(4 matches out of 856 sndgs)");
  ASSERT_EQ(tor_counts.size(), 1u);
  // The line is centred in a box 175 wide that starts at X + 5, so half of the width left over by
  // the text stands before it.
  EXPECT_EQ(tor_counts[0]->x1, X + 5 + (175 - canvas_backend()->text_width(4, tor_counts[0]->text)) / 2);
}

TEST_F(AnalogPanel, MatchesListedInTheirColours) {
  convective();
  draw();
  lists_of({test::hail_record("SIZE175", 1.75f, hail_in, test::Tier::kClose),
            test::hail_record("SIZE088", 0.88f, hail_in, test::Tier::kClose),
            test::hail_record("SIZE200", 2.00f, hail_in, test::Tier::kClose)},
           {test::supercell_record("WEAK", 1, supercell_in, test::Tier::kCloseOnly),
            test::supercell_record("ODD", 3, supercell_in, test::Tier::kCloseOnly)});
  draw();
  const struct {
    const char* field;
    const char* value;
    unsigned colour;
    int x;
  } rows[] = {{"SIZE175       ", "1.75", 18, 185}, {"SIZE088       ", "0.88", 8, 185}, {"SIZE200       ", "2.00", 5, 185},
              {"WEAK          ", "WEAKTOR", 6, 15}, {"ODD           ", "3", 2, 15}};
  // Numbers the rows through both lists: 0 to 2 are hail, 3 and 4 supercells, whose tops start
  // again. ODD has k = 4 and so stands at 70 + 14 = 84.
  int k = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.field);
    const DrawCall* f = text(r.field);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->gc.foreground, r.colour);
    EXPECT_EQ(f->x1, X + r.x);
    // Hail tops are 71, 85 and 99, supercell tops 70 and 84, so the two lists never share a top
    // and row[1] is the value beside this name.
    const auto row = texts_at_top(top(*f));
    ASSERT_GE(row.size(), 2u);
    EXPECT_EQ(row[1]->text, r.value);
    EXPECT_EQ(row[1]->gc.foreground, r.colour);
    // Rows 14 apart from the first at 71 (hail) or 70 (supercell) below the top.
    EXPECT_EQ(top(*f), Y + (k < 3 ? 71 + 14 * k : 70 + 14 * (k - 3)));
    ++k;
  }
  // Close but not a match: counted in no verdict.
  EXPECT_NE(text("SARS:  No Matches  (0% TOR)"), nullptr);
}

TEST_F(AnalogPanel, TwelveSupercellMatchesPrintTwelveListTen) {
  test::ScopedTrace tracing;  // the test reads trace lines
  convective();
  draw();
  std::vector<std::string> sup;
  for (int i = 0; i < 12; ++i)
    sup.push_back(test::supercell_record(strformat("CELL%02d", i), 0, supercell_in, test::Tier::kClose));
  lists_of({}, sup);
  const std::string out = draw();
  EXPECT_NE(out.find("12 High Quality SUPERCELL Matches were found.\n"), std::string::npos);
  EXPECT_EQ(count(out, "SUPERCELL match = "), 12u);
  // The name is filled up to 14 characters before the category follows, hence nine spaces after
  // the six characters of CELL00.
  EXPECT_NE(out.find("SUPERCELL match = CELL00         0\n"), std::string::npos);
  EXPECT_EQ(texts_with("CELL").size(), 10u);
  // The verdict contains NONTOR as well but begins with "SARS:", so these ten are the listed rows
  // alone.
  EXPECT_EQ(texts_with("NONTOR").size(), 10u);
  EXPECT_NE(text("SARS:  NONTOR  (0% TOR)"), nullptr);
}

TEST_F(AnalogPanel, NoSupercellVerdictWithoutSurfaceCape) {
  current(test::stable_profile());
  st_dir = 240.0f;
  st_spd = 30.0f;
  draw();
  lists_of({}, {test::supercell_record("COLD", 0, supercell_in, test::Tier::kClose)});
  draw();
  // The match itself is still listed by name; what the panel leaves out is the supercell verdict
  // and its count line.
  EXPECT_NE(text("COLD          "), nullptr);
  EXPECT_TRUE(texts_with("SARS:  ").size() == 1u);  // the hail verdict only
  EXPECT_TRUE(texts_with("(1 matches out of 856").empty());
}

TEST_F(AnalogPanel, ElevatedLayerMovesTheHailShearsNotTheSupercells) {
  convective();
  draw();
  // These must be copies, because the next draw() overwrites both globals.
  const SupercellSearchInputs surface = supercell_in;
  const HailSearchInputs surface_hail = hail_in;
  const float psfc = sndg_value(sfc(), getParmIndex("PRES"));
  float u, v, d, s6, pos, neg;
  wind_shear(u, v, d, s6, psfc, i_pres(msl(6000)));
  EXPECT_FLOAT_EQ(surface.shr6, s6);  // in knots
  EXPECT_FLOAT_EQ(surface_hail.shr6, kt_to_mps(s6));
  EXPECT_FLOAT_EQ(surface.srh1, helicity(pos, neg, 0, 1000, st_dir, st_spd));
  EXPECT_FLOAT_EQ(surface.srh3, helicity(pos, neg, 0, 3000, st_dir, st_spd));
  // The ML parcel of 100 mb and the MU parcel of the user's depth.
  define_parcel(4, 100.0f);
  // The order matters twice: define_parcel() leaves the starting level in lplvals for parcel(),
  // and parcel() has to fill ml before its lcl_pres is read.
  ParcelResult ml;
  EXPECT_FLOAT_EQ(surface.mlcape, parcel(ml, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt));
  EXPECT_FLOAT_EQ(surface.mllcl, agl(i_hght(ml.lcl_pres, 0)));

  // From here on the panel has a layer of 900 to 700 mb. The supercell shears stay as they were,
  // the hail shears change, and all three helicities become that of the layer.
  p_bot = 900.0f;
  p_top = 700.0f;
  draw();
  EXPECT_FLOAT_EQ(supercell_in.shr6, surface.shr6);
  EXPECT_FLOAT_EQ(supercell_in.shr3, surface.shr3);
  EXPECT_FLOAT_EQ(supercell_in.shr9, surface.shr9);
  EXPECT_NE(hail_in.shr6, surface_hail.shr6);
  // helicity() takes heights above ground, so the two pressures are converted first.
  const float layer = helicity(pos, neg, agl(i_hght(900, 0)), agl(i_hght(700, 0)), st_dir, st_spd);
  EXPECT_FLOAT_EQ(supercell_in.srh1, layer);
  EXPECT_FLOAT_EQ(supercell_in.srh3, layer);
  EXPECT_FLOAT_EQ(hail_in.srh, layer);
}

TEST_F(AnalogPanel, UserParcelIsCurrentAgain) {
  convective();
  // A depth of 50 mb differs from the 100 mb parcel the supercell search uses, so a parcel left
  // behind by the panel would show in lplvals.value.
  mml_layer = 50.0f;
  define_parcel(4, 50.0f);
  const LplValues before = lplvals;
  draw();
  EXPECT_EQ(lplvals.type, 4);
  EXPECT_EQ(lplvals.pres, before.pres);
  EXPECT_EQ(lplvals.value, 50.0f);
}

}  // namespace
}  // namespace broma
