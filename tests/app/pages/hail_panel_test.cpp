/*
 * Tests the hail panel, the older hail page and the reuse of hail model results. The panel tests
 * fill a block of model output by hand, draw from it and compare the recorded texts, lines and
 * boxes; for the analog search a first draw leaves the searched values in hail_in, and list
 * records are built from those. The last fixture runs the model on real soundings and tells a new
 * run from a reused one by the work files it leaves. Sounding, parcel, storm motion and elevated
 * layer are globals, so each test sets them before drawing and later draws see every change.
 */
#include "app/pages/hail_panel.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/hail/hail_driver.h"
#include "app/input/analog_lists.h"
#include "app/pages/panel_test.h"
#include "app/state/parcel_restore.h"
#include "app/state/raob_title.h"
#include "common/workdir.h"
#include "common/strformat.h"

namespace broma {
namespace {

class HailPanel : public test::PanelTest {
 protected:
  void SetUp() override {
    test::PanelTest::SetUp();
    display_mode_left = kPanelHail;
    X = skv.left + 712;
    Y = skv.bottom + 20;
  }
  // The block is passed through so that a test can see what the page changes in it. Recorded calls
  // are not cleared here: a test that draws twice and reads texts has to clear rec->calls itself.
  std::string draw(std::array<float, kHailBlockSize>& block) {
    return test::capture_stdout([&] { show_hail_new(block); });
  }
  std::string draw() {
    // An all-zero block means that neither ensemble has a convecting member.
    std::array<float, kHailBlockSize> block{};
    return draw(block);
  }
  int X = 0, Y = 0;
};

TEST(HailClasses, BoundsAreDoublesAgainstTheWidenedMean) {
  struct Case {
    float size, matches;
    int cls;
    short colour;
  };
  // The colour depends on the number of matches as well as on the class. With two or more matches
  // classes 1 and 2 give 3 and the higher ones here give 2, but 2.5 from a single match is class 4
  // and still stays 31.
  const Case cases[] = {
      {1.49f, 2, 1, 3},  // 1.49f lies just above 1.49
      {1.48f, 2, 0, 31}, {1.68f, 3, 1, 3}, {1.69f, 3, 2, 3},
      {2.06f, 2, 2, 3},  // 2.06f lies just below 2.06
      {2.07f, 2, 3, 2},  {2.5f, 1, 4, 31}, {2.52f, 5, 4, 2}, {2.53f, 5, 5, 2},
      {2.64f, 2, 7, 2},  // 2.64f lies just above 2.64
      {9.0f, 2, 7, 2},   {0.0f, 0, 0, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(sars_size_class(c.size), c.cls);
    EXPECT_EQ(sars_guess_colour(c.size, c.matches), c.colour);
  }
}

TEST(HailClasses, EnsembleColour) {
  // A size of 1.95 gets colour 2 even with no convecting member, while colour 3 at 1.0 comes with
  // one member. Everything else here falls back to the third argument.
  EXPECT_EQ(ensemble_colour(1.95f, 0, 31), 2);
  EXPECT_EQ(ensemble_colour(1.2f, 0, 31), 31);  // a size without a convecting member
  EXPECT_EQ(ensemble_colour(1.0f, 1, 31), 3);
  EXPECT_EQ(ensemble_colour(0.9f, 5, 31), 31);
}

TEST(HailWords, CodesCompareExactly) {
  EXPECT_STREQ(hailwords(1), "No Hail Produced");
  EXPECT_STREQ(hailwords(3), "A few golfballs possible");
  EXPECT_STREQ(hailwords(5), "Baseballs or larger!");
  // Codes are not rounded, so 2.5 becomes neither 2 nor 3, and a missing value gets the same words
  // as any other code without a text.
  for (float code : {2.5f, 0.0f, 6.0f, -9999.0f}) EXPECT_STREQ(hailwords(code), "Unknown code!") << code;
}

// Block elements: 4 first ensemble members, 15 its estimate, 18 second
// ensemble members, 19-23 its sizes, 24 its estimate.
TEST_F(HailPanel, ModelSectionColoursEachEnsemble) {
  convective();
  std::array<float, kHailBlockSize> block{};
  block[4] = 0.0f;   // the first ensemble convected nowhere
  block[15] = 1.6f;  // but left an estimate
  block[18] = 3.0f;
  block[19] = 2.0f;
  block[24] = 2.1f;
  draw(block);
  // The page writes into the caller's block: with no convecting member in the first ensemble its
  // estimate of 1.6 is set to zero, which is why 0.0 is drawn below.
  EXPECT_EQ(block[15], 0.0f);
  // The labels run against the order of the block: Hailcast1 shows the second ensemble, here
  // block[24], and Hailcast2 the first, block[15].
  const DrawCall* h1 = text("Hailcast1--->   2.1");
  const DrawCall* h2 = text("Hailcast2--->   0.0");
  ASSERT_NE(h1, nullptr);
  ASSERT_NE(h2, nullptr);
  EXPECT_EQ(h1->gc.foreground, 2u);
  EXPECT_EQ(h2->gc.foreground, 31u);
  EXPECT_EQ(h1->gc.font, 6);
  EXPECT_EQ(top(*h1), Y + 88);
  const auto sizes = texts_with("Avg: ");
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(top(*sizes[0]), Y + 35);
  EXPECT_EQ(sizes[0]->gc.foreground, 2u);
  EXPECT_EQ(sizes[0]->text.substr(0, 14), "Avg: 2.0 in.  ");
  EXPECT_EQ(top(*sizes[1]), Y + 69);
  EXPECT_EQ(sizes[1]->gc.foreground, 31u);
  const DrawCall* line = texts_with("Hailcast1 --> (3 convecting)").at(0);
  EXPECT_EQ(top(*line), Y + 20);
  EXPECT_EQ(line->x1, X + 5);
}

TEST_F(HailPanel, NonConvectingSizeStaysWhite) {
  convective();
  std::array<float, kHailBlockSize> block{};
  // The one convecting member belongs to the first ensemble and must not colour the second, whose
  // estimate of 1.2 is shown although block[18] is zero.
  block[4] = 1.0f;
  block[18] = 0.0f;
  block[24] = 1.2f;
  draw(block);
  EXPECT_EQ(text("Hailcast1--->   1.2")->gc.foreground, 31u);
  EXPECT_EQ(texts_with("Avg: ").at(0)->gc.foreground, 31u);
}

TEST_F(HailPanel, NoConvectingMembersMovesTheRule) {
  convective();
  draw();
  const DrawCall* none = text("No Convecting Members");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(top(*none), Y + 90);
  EXPECT_TRUE(texts_with("Hailcast1--->").empty());
  // The ends at X + 5 and X + 345 pick out the rule among the other lines drawn. Looking for both
  // heights shows that it has moved from 106 to 108 and is not drawn twice.
  bool rule108 = false, rule106 = false;
  for (const DrawCall& c : rec->calls) {
    if (c.kind != DrawCall::Kind::kLine || c.x1 != X + 5 || c.x2 != X + 345) continue;
    rule108 |= c.y1 == Y + 108;
    rule106 |= c.y1 == Y + 106;
  }
  EXPECT_TRUE(rule108);
  EXPECT_FALSE(rule106);
}

TEST_F(HailPanel, ShortBlockReadsZerosAndWritesNothingBeyondIt) {
  convective();
  // Ten elements end before indices 15, 18 and 24, which the page uses. They count as zero, so
  // both ensembles are without convecting members, and the write to block[15] must not take place.
  std::array<float, 10> block{};
  block[4] = 0.0f;
  test::capture_stdout([&] { show_hail_new(block); });
  EXPECT_NE(text("No Convecting Members"), nullptr);
}

TEST_F(HailPanel, LevelMarksOnlyWhereTheSoundingReachesThem) {
  current(test::stable_profile());  // the ground is already below freezing
  draw();
  EXPECT_TRUE(texts_with("FZL = ").empty());
  const auto m20 = texts_with("-20C = ");
  ASSERT_EQ(m20.size(), 1u);
  EXPECT_EQ(m20[0]->gc.foreground, 26u);
  float p = -9999.0f;
  // This one pressure gives both expectations: the row of the mark, 12 above the level's own pixel
  // row, and its text, the height above ground turned from metres into feet.
  temp_lvl(p, -20.0f);
  EXPECT_EQ(top(*m20[0]), pres_to_pix(p) - 12);
  EXPECT_EQ(m20[0]->x1, static_cast<int>(skv.left + 0.38 * xwdth));
  EXPECT_EQ(m20[0]->text, strformat("-20C = %s", qc2("'", 0, mtof(agl(i_hght(p, 0))))));
  EXPECT_EQ(texts_with("-30C = ").size(), 1u);
}

// wind_shear() answers through its references in knots, while hail_in holds metres per second.
float shear_mps(float bottom, float top) {
  float u, v, d, s;
  wind_shear(u, v, d, s, bottom, top);
  return kt_to_mps(s);
}

TEST_F(HailPanel, SearchTakesTheElevatedLayerWhenThereIsOne) {
  convective();
  draw();
  ASSERT_EQ(hail_searches, 1);
  const float psfc = sndg_value(sfc(), getParmIndex("PRES"));
  float pos, neg;
  // Without an elevated layer the shears run from the ground to 3, 6 and 9 km and the helicity
  // covers the lowest 3 km.
  EXPECT_FLOAT_EQ(hail_in.shr6, shear_mps(psfc, i_pres(msl(6000))));
  EXPECT_FLOAT_EQ(hail_in.shr9, shear_mps(psfc, i_pres(msl(9000))));
  EXPECT_FLOAT_EQ(hail_in.shr3, shear_mps(psfc, i_pres(msl(3000))));
  EXPECT_FLOAT_EQ(hail_in.srh, helicity(pos, neg, 0, 3000, st_dir, st_spd));

  p_bot = 900.0f;
  p_top = 700.0f;
  draw();
  // With a layer, the shears start at its base and end at a quarter, half and three quarters of
  // the height of its top. A top at 3000 m would give ends at 750, 1500 and 2250 m above ground.
  // The helicity runs from base to top.
  const float base = agl(i_hght(900, 0)), top = agl(i_hght(700, 0));
  EXPECT_FLOAT_EQ(hail_in.shr3, shear_mps(900, i_pres(msl(0.25f * top))));
  EXPECT_FLOAT_EQ(hail_in.shr6, shear_mps(900, i_pres(msl(0.5f * top))));
  EXPECT_FLOAT_EQ(hail_in.shr9, shear_mps(900, i_pres(msl(0.75f * top))));
  EXPECT_FLOAT_EQ(hail_in.srh, helicity(pos, neg, base, top, st_dir, st_spd));
  // The most-unstable parcel of the lowest 400 mb, whatever the user's depth.
  mu_layer = 100.0f;
  draw();
  define_parcel(3, 400.0f);
  ParcelResult pcl;
  EXPECT_FLOAT_EQ(hail_in.mucape, parcel(pcl, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt));
  EXPECT_FLOAT_EQ(hail_in.mumr, mixratio(lplvals.pres, lplvals.dwpt));
}

TEST_F(HailPanel, WithoutAListNoMatchesAndNoRangeTable) {
  test::ScopedTrace tracing;  // the test reads trace lines
  convective();
  const std::string out = draw();
  EXPECT_NE(out.find("ERROR - SARS input file not found."), std::string::npos);
  EXPECT_NE(out.find("0 High Quality HAIL Matches were found.\n"), std::string::npos);
  const DrawCall* none = text("No Matches");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->gc.font, 6);
  // The section starts at the rule 108 below the top, its heading stands 6 lower, and this line
  // follows 15 below that.
  EXPECT_EQ(top(*none), Y + 108 + 6 + 15);
  // The range table marks the column of the mean size, so with no match there is nothing to mark
  // and it is left out.
  EXPECT_EQ(text("SARS output ranges for reported sizes (white)"), nullptr);
}

TEST_F(HailPanel, OneMatchOfTwoAndAHalfInches) {
  convective();
  draw();
  // hail_in was filled by the draw above, so the record can be written at a known distance from
  // it.
  sars_filename = test::write_list(lists, "hail.txt", {test::hail_record("99050400OUN", 2.5f, hail_in, test::Tier::kIntermediate)});
  rec->calls.clear();
  draw();
  const DrawCall* guess = text("Best guess from SARS = 2.5 inch");
  ASSERT_NE(guess, nullptr);
  // 2.5 inches is class 4, but a single match is not enough for a warning colour, as
  // BoundsAreDoublesAgainstTheWidenedMean lists.
  EXPECT_EQ(guess->gc.foreground, 31u);
  EXPECT_EQ(guess->gc.font, 6);
  const DrawCall* mean = text("AVG size = 2.50 (based on 1 matches)");
  ASSERT_NE(mean, nullptr);
  EXPECT_EQ(mean->gc.foreground, 31u);
  // The rule r closes the section 51 below its heading's top.
  const int r = Y + 108 + 6 + 51;
  const DrawCall* label = text("2.5");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->gc.font, 6);
  // Columns are 35 apart and counted from 0, so class 4 stands at 60 + 35 * 4 = 200 from the
  // panel's margin. The box around it starts 4 further left and has to use the same column number.
  EXPECT_EQ(label->x1, X + 5 + 60 + 35 * 4);
  EXPECT_EQ(top(*label), r + 25);
  EXPECT_EQ(text("1.75")->gc.font, 4);
  const auto boxes = calls(DrawCall::Kind::kRectangle, 27);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].x1, X + 5 + 56 + 35 * 4);
  EXPECT_EQ(boxes[0].y1, r + 20);
  // For a rectangle, x2 and y2 hold the width and the height, not the opposite corner.
  EXPECT_EQ(boxes[0].x2, 35);
  EXPECT_EQ(boxes[0].y2, 65);
  // The rows' values in colour 27 under their column.
  const auto avg_row = texts_at_top(r + 55);
  // The row name and one value for each of the eight size classes make nine texts, so the value of
  // class 4 has index 5.
  ASSERT_EQ(avg_row.size(), 9u);
  EXPECT_EQ(avg_row[0]->text, "AVG");
  EXPECT_EQ(avg_row[5]->text, "2.5");
  EXPECT_EQ(avg_row[5]->gc.foreground, 27u);
}

TEST_F(HailPanel, MoreThanFourteenCloseMatchesPrintFourteen) {
  test::ScopedTrace tracing;  // the test reads trace lines
  convective();
  draw();
  std::vector<std::string> records;
  // Sixteen records are two more than the panel prints, and each name has 17 characters, three
  // more than its field takes.
  for (int i = 0; i < 16; ++i)
    records.push_back(test::hail_record(strformat("CASE%02d_ABCDEFGHIJ", i), 1.0f + 0.1f * i, hail_in, test::Tier::kClose));
  sars_filename = test::write_list(lists, "hail.txt", records);
  const std::string out = draw();
  EXPECT_NE(out.find("16 High Quality HAIL Matches were found.\n"), std::string::npos);
  std::size_t n = 0;
  for (std::size_t at = out.find("HAIL match = "); at != std::string::npos; at = out.find("HAIL match = ", at + 1)) ++n;
  // The limit of 14 applies to the printed lines alone; the counts before and after them still say
  // 16.
  EXPECT_EQ(n, 14u);
  // The date and station field is cut to 14 characters.
  EXPECT_NE(out.find("HAIL match = CASE00_ABCDEFG  1.00\n"), std::string::npos);
  EXPECT_NE(out.find("16 Total matches were found.\n"), std::string::npos);
}

TEST_F(HailPanel, UserParcelIsCurrentAgain) {
  convective();
  user_level = 800.0f;
  define_parcel(5, 800.0f);
  draw();
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_EQ(lplvals.pres, 800.0f);
  // The clip has to be copied before clip_whole() replaces it. Equality then means that the page
  // had already gone back to the whole canvas, and the next checks ask the same of line width and
  // dashes.
  const ClipRect after = gc_state().clip;
  clip_whole();
  EXPECT_EQ(after, gc_state().clip);
  EXPECT_EQ(gc_state().line_width, 1);
  EXPECT_FALSE(gc_state().dashed);
}

TEST_F(HailPanel, OlderHailPage) {
  convective();
  mml_layer = 100.0f;
  define_parcel(2, 0.0f);
  std::array<float, kHailBlockSize> block{};
  block[4] = 0.0f;
  show_hailpage(block);
  EXPECT_NE(text("No Convecting Members"), nullptr);
  const DrawCall* title = text("* * * HAILCAST HAIL MODEL - 4/21/10 * * *");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(top(*title), 125);
  const auto cape = texts_at_top(305);
  ASSERT_EQ(cape.size(), 2u);
  EXPECT_EQ(cape[0]->text, "MUCAPE:");
  EXPECT_EQ(right_end(*cape[1]), skv.right + 20 + 168);
  EXPECT_NE(text("FRZ LVL:"), nullptr);
  // The second restore form: a forecast surface parcel comes back as type 2.
  EXPECT_EQ(lplvals.type, 2);

  // Both pages draw many of the same texts, so the first page's calls must go before the second is
  // examined.
  rec->calls.clear();
  // With convecting members in block[4] the estimate in block[15] is kept and shown as the
  // corrected size. block[8] supplies the 2 in the count of members of at least 2 inches.
  block[4] = 4.0f;
  block[8] = 2.0f;
  block[15] = 2.2f;
  show_hailpage(block);
  EXPECT_NE(text("Bias Corrected Size: 2.2"), nullptr);
  EXPECT_EQ(text("Members >= 2 in.:  2      Members >= 0.75 in.: 0")->gc.foreground, 2u);
}

// Tells whether kept_hail_run() ran the model by the files a run writes: after they are removed, a
// call that brings them back was a new run, and one that does not was a reuse. Each test has its
// own work directory, so files of other tests cannot disturb this.
class KeptHailRun : public HailPanel {
 protected:
  void SetUp() override {
    HailPanel::SetUp();
    set_work_dir(work.path());
    real("OUN_2011052212");
    st_dir = 240.0f;
    st_spd = 30.0f;
    define_parcel(3, 400.0f);
  }
  void TearDown() override {
    // The directory belongs to this fixture, so its path must not stay set for the tests that
    // follow.
    set_work_dir("");
    HailPanel::TearDown();
  }
  // Removes the work files; true when any of them was there.
  bool take_work_files() {
    bool any = false;
    // remove() stands left of the || so that it is called for each file. The other way round, the
    // first file found would end the deleting and the rest would look like traces of a later run.
    for (const char* f : {"02000000.dat", "hailtest.tak", "sndgloc.txt", "c02000000.dat"})
      any = std::remove(work.file(f).c_str()) == 0 || any;
    return any;
  }
  // The reference result: it writes the input file and then runs the model directly, past the kept
  // result. It goes through the work files itself, so call it after they have been checked, or
  // remove them afterwards.
  static HailModelRun fresh(float ebs) {
    HailModelRun r;
    write_hail_file("");
    r.block = hail_model_block(ebs, r.hvars);
    return r;
  }
  // Compares bytes, not numbers, so that a NaN equals its own copy and a reused result has to be
  // identical to the last bit.
  static bool same(const HailModelRun& a, const HailModelRun& b) {
    return std::memcmp(a.hvars.data(), b.hvars.data(), sizeof a.hvars) == 0 &&
           std::memcmp(a.block.data(), b.block.data(), sizeof a.block) == 0;
  }
  test::TempDir work;
};

TEST_F(KeptHailRun, EveryInputOfTheEnsembleDropsTheKeptResult) {
  float ebs = 0.004f;
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // Changes add up, each starting from the state the previous one left. "same load again" reads
  // the sounding that is already there, so loading alone must drop the kept result even if no
  // value differs. "shear term" holds ebs by reference, which changes the argument of the later
  // calls.
  const Change changes[] = {
      {"level edit", [] { *sndg_cell(3, getParmIndex("TEMP")) += 0.5f; }},
      {"load", [this] { real("OUN_1999050400"); }},
      {"same load again", [this] { real("OUN_1999050400"); }},
      {"storm motion", [] { st_dir += 10.0f; }},
      {"parcel", [] { define_parcel(1, 0.0f); }},
      {"parcel moisture", [] { lplvals.dwpt -= 1.0f; }},
      {"shear term", [&ebs] { ebs = 0.006f; }},
      {"position", [] { globalsndg->lat += 1.0f; }},
      {"title", [] { raobtitle = "OUN changed"; }},
      {"data type", [] { raob_type = "other"; }},
  };
  kept_hail_run(ebs);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // Each round first makes sure that a result is kept and removes the files. The next call must
    // return the same bytes without writing any; then the change is applied and the call after it
    // must write them again.
    const HailModelRun before = kept_hail_run(ebs);
    take_work_files();
    EXPECT_TRUE(same(kept_hail_run(ebs), before));
    EXPECT_FALSE(take_work_files()) << "a reuse wrote work files";
    c.apply();
    const HailModelRun after = kept_hail_run(ebs);
    EXPECT_TRUE(take_work_files()) << "not run again";
    // Rewritten files show that the model ran; the comparison shows that it ran on the changed
    // input.
    EXPECT_TRUE(same(after, fresh(ebs)));
  }
}

TEST_F(KeptHailRun, RedrawsAndTheButtonShareOneRun) {
  const HailModelRun first = kept_hail_run(0.004f);
  EXPECT_TRUE(same(first, fresh(0.004f)));
  // fresh() has just gone through the work files as well, so they are removed before the loop
  // looks for new ones.
  take_work_files();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(same(kept_hail_run(0.004f), first));
  EXPECT_FALSE(take_work_files());
}

}  // namespace
}  // namespace broma
