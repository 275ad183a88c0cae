// The surface and boundary entries: what a text asks for, what it changes
// in the current sounding and on the hodograph, and the observation read
// from the surface file that CURSAO names.
#include "ui_fixture.h"
// Xlib after gtest.
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/input/datatype.h"
#include "app/state/display_state.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/surface_entry.h"
#include "support/profiles.h"
#include "support/render_world.h"
#include "support/sf_files.h"

namespace broma {
namespace {

using Kind = SurfaceEntry::Kind;
// Takes entry texts through three stages: the parsers alone, then surface_entry and boundary_entry
// acting on a loaded profile with recorded drawing calls, and last the Motif fields of the main
// window. Parser tests compare each result with a table of expected fields. The later stages read
// the outcome from globals such as sndg, hodo_mode, bd_dir and sta_id, so the fixtures load a
// profile before each test and clean up after it. Cases that change the surface put it back with
// resetSoundingData before the next one. M stands for a value that the text did not give.
constexpr float M = RMISSD;

TEST(SurfaceEntryText, WhatEachTextAsksFor) {
  struct Case {
    const char* text;
    Kind kind;
    const char* station;
    const char* time;
    float temp, dwpt, drct, sped;
  };
  // The rows fix where a text is split and what wins. "@K-XYZ-2" is divided at its last dash, and
  // an empty time, as in "@XYZ-", means "latest". "75" is a station but "75/" a temperature, so
  // the separator decides. One readable number is enough for kValues: "KXYZW;180/15" keeps the
  // wind and leaves the rest at M.
  const std::vector<Case> cases = {
      {"", Kind::kNone, "", "", M, M, M, M},
      {"@XYZ", Kind::kObservation, "@XYZ", "latest", M, M, M, M},
      {"@XYZ-", Kind::kObservation, "@XYZ", "latest", M, M, M, M},
      {"@XYZ-1800", Kind::kObservation, "@XYZ", "1800", M, M, M, M},
      {"@K-XYZ-2", Kind::kObservation, "@K-XYZ", "2", M, M, M, M},
      {"xyz", Kind::kStation, "XYZ", "", M, M, M, M},
      {"75", Kind::kStation, "75", "", M, M, M, M},
      {"KXYZW", Kind::kUnreadable, "", "", M, M, M, M},
      {"75/60", Kind::kValues, "", "", 75, 60, M, M},
      {"75/60;180/15", Kind::kValues, "", "", 75, 60, 180, 15},
      {"75/60;180", Kind::kValues, "", "", 75, 60, 180, M},
      {"75/60;/15", Kind::kValues, "", "", 75, 60, M, 15},
      {"/60", Kind::kValues, "", "", M, 60, M, M},
      {"75.00", Kind::kValues, "", "", 75, M, M, M},
      {"75/", Kind::kValues, "", "", 75, M, M, M},
      {"KXYZW;180/15", Kind::kValues, "", "", M, M, 180, 15},
      {"nan/60", Kind::kValues, "", "", M, 60, M, M},
      {"a/b;c/d", Kind::kUnreadable, "", "", M, M, M, M},
  };
  for (const Case& c : cases) {
    const SurfaceEntry e = parse_surface_entry(c.text);
    EXPECT_EQ(e.kind, c.kind) << c.text;
    EXPECT_EQ(e.station, c.station) << c.text;
    EXPECT_EQ(e.time, c.time) << c.text;
    // Exact comparison works because an absent or non-finite number comes back as M. A NaN passed
    // through from "nan/60" would equal nothing, itself included, and the row would fail.
    EXPECT_EQ((std::vector<float>{e.temp, e.dwpt, e.drct, e.sped}), (std::vector<float>{c.temp, c.dwpt, c.drct, c.sped}))
        << c.text;
  }
  // An observation is read from its first 55 characters, typed values from 31.
  const std::string long_obs = "@" + std::string(60, 'A') + "-1800";
  // The text has 66 characters and its dash is the 62nd. The cut at 55 leaves "@" and 54 letters,
  // so the time is lost too and falls back to "latest".
  EXPECT_EQ(parse_surface_entry(long_obs).station, long_obs.substr(0, 55));
  EXPECT_EQ(parse_surface_entry(long_obs).time, "latest");
  // Six characters and 24 blanks make 30, so the 31st is the "1" of "180" and the direction is
  // read as 1.
  EXPECT_EQ(parse_surface_entry("75/60;" + std::string(24, ' ') + "180/15").drct, 1.0f);
}

// "LAT;LON" is a point for every data type, "LAT/LON" only on a model grid;
// a point is taken only on a model grid and on the globe.
TEST(SurfaceEntryText, PointsAndWhereTheyAreTaken) {
  struct Case {
    const char* text;
    bool model_grid;
    Kind kind;
    float lat, lon;
    const char* refusal;
  };
  // Parsing and range checks are separate: "95;-99" is still a point with latitude 95, and only
  // the refusal objects. "-9999;-9999" gives coordinates equal to M, yet its kind stays kPoint and
  // the refusal quotes the number. A third part or a word in place of a number turns the text into
  // values, even on a model grid.
  const std::vector<Case> cases = {
      {"36.5;-99.0", true, Kind::kPoint, 36.5f, -99.0f, ""},
      {" 36.5 ; -99 ", true, Kind::kPoint, 36.5f, -99.0f, ""},
      {"36.5/-99.0", true, Kind::kPoint, 36.5f, -99.0f, ""},
      {"36.5/-99.0", false, Kind::kValues, M, M, ""},
      {"36.5;-99.0", false, Kind::kPoint, 36.5f, -99.0f, "a point (36.5;-99.0) loads only from a model grid"},
      {"95;-99", true, Kind::kPoint, 95.0f, -99.0f, "latitude 95 outside -90 to 90"},
      {"-9999;-9999", true, Kind::kPoint, M, M, "latitude -9999 outside -90 to 90"},
      {"36;181", true, Kind::kPoint, 36.0f, 181.0f, "longitude 181 outside -180 to 180"},
      {"36;-99;5", true, Kind::kValues, M, M, ""},
      {"36;-99/5", true, Kind::kValues, M, M, ""},
      {"36;west", true, Kind::kValues, M, M, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.model_grid ? " on a model grid" : ""));
    const SurfaceEntry e = parse_surface_entry(c.text, c.model_grid);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.lat, c.lat);
    EXPECT_EQ(e.lon, c.lon);
    // Refusals are compared for points only. The empty refusal in a kValues row is a filler that
    // nothing checks.
    if (e.kind == Kind::kPoint) {
      EXPECT_EQ(surface_entry_refusal(e, c.model_grid), c.refusal);
    }
  }
}

TEST(SurfaceEntryText, BoundaryMotion) {
  struct Case {
    const char* text;
    int count;
    short mode;
  };
  // The mode does not follow from the count alone. "fast" and "" both give 0, but only the empty
  // text selects the mean wind, and "270/inf" counts two numbers without giving a boundary motion.
  for (const Case& c : std::vector<Case>{{"270/20", 2, kHodoBoundary},
                                         {"270", 1, kHodoNormal},
                                         {"fast", 0, kHodoNormal},
                                         {"270/inf", 2, kHodoNormal},
                                         {"", 0, kHodoMeanWind}}) {
    const BoundaryEntry b = parse_boundary_entry(c.text);
    EXPECT_EQ(b.count, c.count) << c.text;
    EXPECT_EQ(b.mode, c.mode) << c.text;
  }
}

class SurfaceEntryAction : public test::RenderTest {
 protected:
  void SetUp() override {
    test::RenderTest::SetUp();
    current(test::veering_profile());
    define_parcel(3, mu_layer);
  }
  // The station test fills the data type table and sta_id. Both are process-wide, so they are
  // reset here, before the base fixture takes down its own part.
  void TearDown() override {
    reset_datatype_state();
    reset_loading_state();
    test::RenderTest::TearDown();
  }
  // Gives level 0 in the order of the expected vectors: TEMP, DWPT, DRCT, SPED. Temperatures are
  // in Celsius, which is why typed Fahrenheit values are compared through ftoc.
  std::vector<float> surface() const {
    std::vector<float> v;
    for (const char* c : {"TEMP", "DWPT", "DRCT", "SPED"}) v.push_back(sndg_value(0, getParmIndex(c)));
    return v;
  }
  // Drops the calls recorded so far, so that whatever rec holds afterwards was drawn by this
  // entry. An empty list then proves that nothing was redrawn.
  std::string enter(const std::string& text) {
    rec->calls.clear();
    return test::capture_stdout([&] { surface_entry(text); });
  }
};

TEST_F(SurfaceEntryAction, TypedValuesChangeTheSurface) {
  struct Case {
    const char* text;
    std::vector<float> expected;  // TEMP DWPT DRCT SPED of the surface level
  };
  // A field left out of the text becomes M and does not keep the profile's value: "75/60" also
  // removes the surface wind, and "75.00" the dew point.
  for (const Case& c : std::vector<Case>{{"75/60", {ftoc(75), ftoc(60), M, M}},
                                         {"75/60;180/15", {ftoc(75), ftoc(60), 180, 15}},
                                         {"75.00", {ftoc(75), M, M, M}}}) {
    enter(c.text);
    EXPECT_EQ(surface(), c.expected) << c.text;
    // All three texts begin with 75 F, and (75 - 32) * 5 / 9 = 23.89 C. This literal checks the
    // conversion independently of ftoc, which both sides of the comparison above rely on.
    EXPECT_NEAR(surface()[0], 23.9f, 0.05f);
    EXPECT_NE(rec->find_text("PARCEL"), nullptr) << c.text;  // redrawn
    // Brings back the loaded profile; otherwise the next case would start from the surface typed
    // in this one.
    resetSoundingData();
  }
  // Without a temperature the surface moves up to the first level with one.
  enter("/60");
  EXPECT_EQ(sndg_value(0, getParmIndex("TEMP")), M);
  EXPECT_EQ(sndg_value(0, getParmIndex("DWPT")), ftoc(60));
  EXPECT_EQ(sfc(), 1);
}

TEST_F(SurfaceEntryAction, AWarmerSurfaceMixesTheBoundaryLayer) {
  const float t950 = sndg_value(1, getParmIndex("TEMP"));
  enter("110/70");
  EXPECT_GT(sndg_value(1, getParmIndex("TEMP")), t950);
  // Mixing gives the 950 level the potential temperature of the new surface. 110 F is 43.3 C at
  // 1000, so a dry adiabat puts about 38.7 C at 950. The test compares potential temperatures,
  // because the temperatures themselves differ.
  EXPECT_NEAR(theta(950.0f, sndg_value(1, getParmIndex("TEMP")), 1000.0f), theta(1000.0f, ftoc(110), 1000.0f),
              0.05f);
}

TEST_F(SurfaceEntryAction, UnreadableTextsAndNoTextChangeNothing) {
  // A copy of all rows, not a pointer to them, so that a change at any level or column shows up in
  // the later comparison.
  const SndgRows before = *sndg;
  enter("KXYZW");
  EXPECT_EQ(*sndg, before);
  EXPECT_TRUE(rec->calls.empty());
  enter("");
  EXPECT_EQ(*sndg, before);
  EXPECT_NE(rec->find_text("PARCEL"), nullptr);  // only the redraw
}

// Values no surface can have, and a point without a model data type, leave
// the sounding and the drawing alone; the ends of the ranges are taken.
TEST_F(SurfaceEntryAction, ImpossibleValuesAndPointsChangeNothing) {
  const SndgRows before = *sndg;
  // Each text breaks one rule: a point without a model grid, a dew point above the temperature, a
  // temperature or dew point just past -130 or 140 F, a direction outside 0 to 360, or a negative
  // speed. One bad field refuses the whole entry, so the good 75/60 of "75/60;361/10" is not
  // stored either.
  for (const char* text : {"36.5;-99.0", "36.5;99", "75/80", "141/60", "-131.0", "75/-131", "75/60;361/10",
                           "75/60;-1/10", "75/60;180/-5", "/60;-90"}) {
    enter(text);
    EXPECT_EQ(*sndg, before) << text;
    EXPECT_TRUE(rec->calls.empty()) << text;
  }
  struct Case {
    const char* text;
    std::vector<float> expected;  // TEMP DWPT DRCT SPED of the surface level
  };
  // The limits themselves are accepted, and so are a dew point equal to the temperature and a calm
  // wind. Directions 0 and 360 are stored as typed; neither is turned into the other.
  for (const Case& c : std::vector<Case>{{"140/140;360/0", {ftoc(140), ftoc(140), 360, 0}},
                                         {"-130/-130;0/15", {ftoc(-130), ftoc(-130), 0, 15}}}) {
    enter(c.text);
    EXPECT_EQ(surface(), c.expected) << c.text;
    resetSoundingData();
  }
}

TEST_F(SurfaceEntryAction, AStationIsLoadedFromTheCurrentDataType) {
  enter("xyz");  // no data type: nothing
  EXPECT_EQ(sta_id.view(), "");
  ndatatypes = 1;
  // Points curdatatype_ptr at the first entry, which has to happen before the next line writes a
  // station through it.
  setconfigdatapointer(0);
  curdatatype_ptr->station = "OUN";
  const SndgRows before = *sndg;
  // "75" goes in as a station here: without a separator or decimals it must not become a
  // temperature of 75 F.
  for (const auto& [text, station] : std::vector<std::pair<const char*, const char*>>{{"xyz", "XYZ"}, {"75", "75"}}) {
    enter(text);
    EXPECT_EQ(curdatatype_ptr->station.view(), station);
    EXPECT_EQ(sta_id.view(), station);
    EXPECT_EQ(*sndg, before);  // nothing typed reaches the surface
  }
}

TEST_F(SurfaceEntryAction, BoundaryEntrySetsTheMotionAndTheMode) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Case {
    const char* text;
    short mode;
    float dir, spd;
    const char* line;
  };
  // The trace line reports what was read, not what was stored: "270" prints its direction, but a
  // direction alone is no motion and bd_dir becomes M.
  for (const Case& c : std::vector<Case>{
           {"270/20", kHodoBoundary, 270, 20, "--------------------------------->   2, 270.000000, 20.000000\n"},
           {"270", kHodoNormal, M, M, "--------------------------------->   1, 270.000000, -9999.000000\n"},
           {"", kHodoMeanWind, M, M, ""}}) {
    // Start values that no case expects. Without them, an entry that left bd_dir and bd_spd alone
    // could pass for one that set them to M.
    bd_dir = 1.0f;
    bd_spd = 1.0f;
    rec->calls.clear();
    const std::string out = test::capture_stdout([&] { boundary_entry(c.text); });
    EXPECT_EQ(hodo_mode, c.mode) << c.text;
    EXPECT_EQ(bd_dir, c.dir) << c.text;
    EXPECT_EQ(bd_spd, c.spd) << c.text;
    EXPECT_EQ(out, c.line);
    // The last recorded call has to be a copy, so each entry, the empty one included, finishes by
    // bringing the drawing up to date.
    EXPECT_EQ(rec->calls.back().kind, DrawCall::Kind::kCopy);
  }
}

// ---- The fields of the window -----------------------------------------------

class SurfaceFields : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    // A skip in the base SetUp only leaves that function. Without this return the code below would
    // go on without a window.
    if (IsSkipped()) return;
    ASSERT_TRUE(test::dm_build(test::sf_file_desc()).save(file));
    record = test::install_sounding(test::kObservedColumns, test::veering_profile());
    define_parcel(3, mu_layer);
  }
  // The sounding is released first, while the window and the base fixture's state still exist.
  void TearDown() override {
    record.reset();
    test::MainWindowTest::TearDown();
  }
  // Return in the surface field with text.
  void enter(const char* text) {
    // Two widgets are called "modifybox". The one under input_form takes surface entries, while
    // the global of that name is the boundary field; the second assertion catches a mix-up of the
    // two.
    Widget field = XtNameToWidget(find("input_form"), "modifybox");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field, modifybox);
    XmTextFieldSetString(field, const_cast<char*>(text));
    test::capture_stdout([&] { XtCallCallbacks(field, XmNactivateCallback, nullptr); });
  }
  float surface(const char* col) const { return sndg_value(0, getParmIndex(col)); }
  // Has to be declared before cursao, which is initialized from it. Both are set when the fixture
  // is constructed, so CURSAO already names the file when SetUp builds the window.
  std::string file = td.file("sao.sfc");
  test::ScopedEnv cursao{"CURSAO", file};
  std::unique_ptr<Sounding> record;
};

TEST_P(SurfaceFields, ObservationsFromTheSurfaceFile) {
  // Without a time the newest observation is taken, here 990505/0000. The later entry asks for the
  // day before and must get its different temperature.
  enter("@OUN");
  EXPECT_EQ(label_of(sfctimelabel), " 990505/0000");
  EXPECT_NEAR(surface("TEMP"), 15.5f, 1e-3f);
  EXPECT_EQ(surface("DRCT"), 90.0f);
  EXPECT_EQ(surface("SPED"), 5.0f);
  enter("@OUN-990504/0000");
  EXPECT_EQ(label_of(sfctimelabel), " 990504/0000");
  EXPECT_NEAR(surface("TEMP"), 20.5f, 1e-3f);
  // A station the file lacks: only the label says so.
  const SndgRows before = *sndg;
  enter("@XYZ");
  // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
  // label is left open.
  EXPECT_EQ(label_of(sfctimelabel).rfind(" Fat chance pal. No data for ", 0), 0u) << label_of(sfctimelabel);
  EXPECT_EQ(*sndg, before);
}

TEST_P(SurfaceFields, LabelsOfTypedAndUnreadableEntries) {
  enter("75/60");
  EXPECT_EQ(label_of(sfctimelabel), " ");
  // Taken after "75/60", so the unreadable entry is held against the typed surface: it must
  // neither change it nor bring back the loaded one.
  const SndgRows before = *sndg;
  enter("KXYZW");
  EXPECT_EQ(label_of(sfctimelabel), " No surface values in \"KXYZW\"");
  EXPECT_EQ(*sndg, before);
}

TEST_P(SurfaceFields, RefusedEntriesSayWhyOnTheStatusLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Each message names the quantity and the limit it broke. "75/80" has both temperatures in range
  // and fails only on their relation.
  for (const Case& c : {Case{"75/80", "Surface not changed: dew point 80 F above temperature 75 F"},
                        Case{"200/60", "Surface not changed: temperature 200 F outside -130 to 140 F"},
                        Case{"75/-140", "Surface not changed: dew point -140 F outside -130 to 140 F"},
                        Case{"75/60;400/10", "Surface not changed: wind direction 400 outside 0 to 360"},
                        Case{"75/60;180/-5", "Surface not changed: wind speed -5 kt below 0"},
                        Case{"36.5;-99.0", "Surface not changed: a point (36.5;-99.0) loads only from a model grid"}}) {
    const SndgRows before = *sndg;
    enter(c.text);
    EXPECT_EQ(label_of(find("status_text")), c.says) << c.text;
    EXPECT_EQ(*sndg, before) << c.text;
  }
}

TEST_P(SurfaceFields, TheBoundaryField) {
  XmTextFieldSetString(modifybox, const_cast<char*>("270/20"));
  test::capture_stdout([&] { XtCallCallbacks(modifybox, XmNactivateCallback, nullptr); });
  EXPECT_EQ(hodo_mode, kHodoBoundary);
  EXPECT_EQ(bd_dir, 270.0f);
  XmTextFieldSetString(modifybox, const_cast<char*>(""));
  test::capture_stdout([&] { XtCallCallbacks(modifybox, XmNactivateCallback, nullptr); });
  EXPECT_EQ(hodo_mode, kHodoMeanWind);
  EXPECT_EQ(bd_dir, M);
}

// Keys that reach the drawing area's own key handler.
std::string keys_on_canvas;
// Collects the characters that arrive at the drawing area. XLookupString does not terminate its
// result, so the buffer starts zeroed and one byte is held back; keys that give no character, such
// as Shift, are skipped.
void note_key(Widget, XtPointer, XEvent* e, Boolean*) {
  char text[8] = {};
  KeySym sym = NoSymbol;
  if (XLookupString(&e->xkey, text, sizeof text - 1, &sym, nullptr) > 0) keys_on_canvas += text;
}

TEST_P(SurfaceFields, TheKeysGoBackToTheDrawingWithoutAClick) {
  Widget surface_field = XtNameToWidget(find("input_form"), "modifybox");
  XtAddEventHandler(draw_reg, KeyPressMask, False, note_key, nullptr);
  const SndgRows before = *sndg;
  // The field returns an allocated string that the caller has to free, so it is copied before
  // XtFree.
  const auto text_of = [](Widget field) {
    char* t = XmTextFieldGetString(field);
    const std::string out = t ? t : "";
    XtFree(t);
    return out;
  };
  for (Widget field : {surface_field, modifybox}) {
    SCOPED_TRACE(XtName(XtParent(field)));
    // Return, the pointer still on the field.
    click(field);
    XmTextFieldSetString(field, const_cast<char*>(""));
    keys_on_canvas.clear();
    // Return is sent in the middle of the text. "9" must land in the field, and "=-" in the
    // drawing area, although the pointer has not moved.
    type("9\r=-");
    EXPECT_EQ(text_of(field), "9");
    EXPECT_EQ(keys_on_canvas, "=-");
    // Leaving the field for the drawing area, without Return.
    click(field);
    XmTextFieldSetString(field, const_cast<char*>(""));
    type("8");
    // This time only the pointer leaves the field; no Return and no click follow. That alone has
    // to hand the keyboard back, so "8" stays in the field and "=-" reaches the drawing.
    pointer_to(draw_reg, 60, 60);
    keys_on_canvas.clear();
    type("=-");
    EXPECT_EQ(text_of(field), "8");
    EXPECT_EQ(keys_on_canvas, "=-");
  }
  EXPECT_EQ(*sndg, before) << "no click on the drawing was needed";
}

INSTANTIATE_TEST_SUITE_P(Depths, SurfaceFields, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& i) { return "Depth" + std::to_string(i.param); });

}  // namespace
}  // namespace broma
