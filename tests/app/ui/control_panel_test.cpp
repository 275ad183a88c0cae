// The control panel's actions on the recorder: the panel buttons and the
// slot they fill, the hail run, Swap, Reset, Interpolate, the overlay, the
// text view and the operations no widget calls; then the buttons, labels,
// parcel dialog and colours of the real window.
#include "ui_fixture.h"
// Xlib after gtest.
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <filesystem>
#include <vector>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/hail/hail_driver.h"
#include "app/input/history.h"
#include "app/pages/panel_draw.h"
#include "app/render/layout.h"
#include "app/render/side_graphs.h"
#include "app/ui/control_panel.h"
#include "app/state/display_state.h"
#include "app/ui/main_window.h"
#include "app/ui/parcel_dialog.h"
#include "app/state/raob_title.h"
#include "app/ui/schemes.h"
#include "common/workdir.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

// Complete redraws on the recorder: the clearing of the hodograph's corner
// that starts each one.
int redraws(const RecordingCanvas& rec) {
  // The match is on the exact rectangle, from hov.left, hov.top to 250, 350, so other fills and
  // plain copies leave the count alone.
  int n = 0;
  for (const DrawCall& c : rec.calls)
    if (c.kind == DrawCall::Kind::kFillRectangle && c.x1 == hov.left && c.y1 == hov.top && c.x2 == 250 && c.y2 == 350)
      ++n;
  return n;
}

// Runs f with both output streams captured and drops the text. The call is finished on return, so
// lambdas may capture locals by reference.
template <class F>
void quietly(F&& f) {
  test::capture_stderr([&] { test::capture_stdout(f); });
}

// Calls the callbacks directly, with null widget arguments, and judges them by the recorded draw
// calls and the global state they leave.
class Actions : public test::RenderTest {
 protected:
  // The panel state is global and outlives a test. Without the reset, the toggle tests could not
  // count on their first press giving 1.
  void SetUp() override {
    test::RenderTest::SetUp();
    set_work_dir(td.path());
    reset_control_panel_state();
  }
  // td is a member and is destroyed after TearDown, so the work directory is changed while the
  // temporary one still exists.
  void TearDown() override {
    set_work_dir("");
    reset_control_panel_state();
    test::RenderTest::TearDown();
  }
  // Makes a fresh sounding current and defines parcel type 3 on it. The returned pointer serves
  // for identity checks; callers do not free it.
  Sounding* veering() {
    Sounding* s = current(test::veering_profile());
    define_parcel(3, mu_layer);
    return s;
  }
  // Clearing first means later counts cover this action alone. It also invalidates pointers into
  // earlier recorded calls.
  void act(XtCallbackProc action) {
    rec->calls.clear();
    quietly([&] { action(nullptr, nullptr, nullptr); });
  }
  // An empty recording gives false; the emptiness test must come first because back() on an empty
  // vector is undefined.
  bool ends_with_copy() const { return !rec->calls.empty() && rec->calls.back().kind == DrawCall::Kind::kCopy; }
  test::TempDir td;
};

TEST_F(Actions, PanelButtonsFillTheChosenSlot) {
  veering();
  struct Case {
    XtCallbackProc action;
    short code;
  };
  const std::vector<Case> cases = {{sars_process, kPanelAnalogs},   {ship_process, kPanelShipStats},
                                   {stp_process, kPanelStpStats},   {ebs_process, kPanelEbsStats},
                                   {winter_process, kPanelWinter}, {fire_process, kPanelFire},
                                   {hail_process, kPanelHail}};
  for (short inset : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "code " << c.code << " inset " << inset);
      // The two slots start with different values, so a write to the wrong one shows. With inset 0
      // the fire button must give kPanelFire on the left and leave 9 on the right.
      display_mode_left = 8;
      display_mode_right = 9;
      inset_mode = inset;
      act(c.action);
      EXPECT_EQ(display_mode_left, inset == 0 ? c.code : 8);
      EXPECT_EQ(display_mode_right, inset == 1 ? c.code : 9);
      // The hail button draws its panel without a complete redraw, so it counts 0 where the other
      // six count 1, yet it too must finish with a copy.
      EXPECT_EQ(redraws(*rec), c.code == kPanelHail ? 0 : 1);
      EXPECT_TRUE(ends_with_copy());
    }
  }
  // Without a parcel type the panel is only copied.
  current_parcel = 0;
  act(fire_process);
  EXPECT_EQ(redraws(*rec), 0);
  EXPECT_TRUE(ends_with_copy());
  EXPECT_NE(rec->find_text("Fire Weather Parameters"), nullptr);
}

TEST_F(Actions, TheInsetButtonAlternatesTheSlots) {
  veering();
  // Three presses prove a real alternation: 0 to 1, back to 0, then 1 again.
  for (const short expected : {1, 0, 1}) {
    inset_toggle_process(nullptr, nullptr, nullptr);
    EXPECT_EQ(inset_mode, expected);
    EXPECT_EQ(inset_previous, expected);
    // Both slots are zeroed before the panel button, so the second check can show that the
    // unchosen slot was not written.
    display_mode_left = display_mode_right = 0;
    act(sars_process);
    EXPECT_EQ(expected == 1 ? display_mode_right : display_mode_left, kPanelAnalogs);
    EXPECT_EQ(expected == 1 ? display_mode_left : display_mode_right, 0);
  }
}

TEST_F(Actions, HailRunFromTheEffectiveLayerOrTheGround) {
  current(test::stable_profile());
  define_parcel(1, 0.0f);
  // Height in metres that stands in for the equilibrium level when the parcel has too little CAPE.
  const float top = 12000.0f;  // no CAPE
  struct Case {
    float p_bot;
    float base;
  };
  // Both -9999 and -999 mean no effective layer and put the base at the ground; 850 puts it at
  // that pressure's height above ground.
  for (const Case& c : std::vector<Case>{{-9999.0f, 0.0f}, {-999.0f, 0.0f}, {850.0f, hght_agl(850.0f)}}) {
    p_bot = c.p_bot;
    // Halfway between base and top: a ground base gives 6000 m, and a base at 1000 m would give
    // 1000 + 0.5 * 11000 = 6500 m.
    const float middle = c.base + 0.5f * (top - c.base);
    // Shear and depth are both measured from the ground, even when the base is higher, so the
    // divisor is middle and not middle - base. For example, 30 m/s at 6000 m gives 0.005 per
    // second.
    const float expected = kt_to_mps(shear_kt(surface_pressure(), pres_agl(middle))) / middle;
    // Guards the comparison below: with no shear, a function that returned zero would pass as
    // well.
    ASSERT_GT(expected, 0.0f);
    EXPECT_FLOAT_EQ(hail_shear_input(), expected) << c.p_bot;
  }
  // A parcel with CAPE above 100 J/kg reaches its EL.
  veering();
  // The loop left p_bot at 850. Going back to the missing value puts the base on the ground, so
  // the middle is simply half the EL height.
  p_bot = -9999.0f;
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  // At or below this limit the fixed 12000 m top would apply and the expectation below would test
  // the wrong branch.
  ASSERT_GT(pcl.cape, 100.0f);
  const float middle = 0.5f * hght_agl(pcl.el_pres);
  EXPECT_FLOAT_EQ(hail_shear_input(), kt_to_mps(shear_kt(surface_pressure(), pres_agl(middle))) / middle);
  // The run writes the model's files and draws its panel into the slot.
  act(hail_process);
  EXPECT_EQ(display_mode_left, kPanelHail);
  EXPECT_TRUE(std::filesystem::exists(work_path(std::string(kHailRunCode) + ".dat")));
  EXPECT_TRUE(ends_with_copy());
}

TEST_F(Actions, SwapTwiceReturnsToTheFirstSounding) {
  Sounding* a = veering();
  raobtitle = "A title";
  raob_type = "A type";
  Sounding* b = current(test::stable_profile());
  // The first sounding's titles must move to the second pair before the current pair is
  // overwritten, as the swap takes them back from there.
  raobtitle2 = raobtitle.view();
  raob_type2 = raob_type.view();
  raobtitle = "B title";
  raob_type = "B type";
  struct Step {
    Sounding* now;
    const char* title;
    const char* type;
  };
  // The first swap brings a to the front and the second brings b back, each with its own title and
  // type.
  for (const Step& s : std::vector<Step>{{a, "A title", "A type"}, {b, "B title", "B type"}}) {
    act(swap_sounding);
    EXPECT_EQ(globalsndg, s.now);
    // The current sounding must also be the first history entry, and the size stays 2: a swap
    // reorders the entries and adds none.
    EXPECT_EQ(history_data(history_first(&hist)), s.now);
    EXPECT_EQ(history_size(&hist), 2);
    EXPECT_EQ(raobtitle.view(), s.title);
    EXPECT_EQ(raob_type.view(), s.type);
    float u, v, dir, spd;
    // Storm motion is derived from the current sounding, so it has to be recomputed on a swap. The
    // same function on the same data allows an exact comparison.
    bunkers_storm_motion(u, v, dir, spd);
    EXPECT_EQ(st_dir, dir);
    EXPECT_EQ(st_spd, spd);
    EXPECT_NE(rec->find_text("PARCEL"), nullptr);  // page one
  }
  // With one sounding nothing happens.
  reset_history_state();
  Sounding* only = veering();
  act(swap_sounding);
  EXPECT_EQ(globalsndg, only);
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(Actions, ResetRestoresTheSoundingAsLoaded) {
  veering();
  *sndg_cell(0, getParmIndex("TEMP")) = 35.0f;
  *sndg_cell(2, getParmIndex("DWPT")) = -30.0f;
  // Mode and direction are moved away from what a reset gives, so the checks below would fail if
  // it skipped them.
  hodo_mode = kHodoStormRelative;
  st_dir = 10.0f;
  act(reset_graphic);
  // Compares the whole table with the copy kept at loading, which covers both edited cells.
  EXPECT_EQ(*sndg, globalsndg->orig);
  EXPECT_EQ(hodo_mode, kHodoMeanWind);
  float u, v, dir, spd;
  bunkers_storm_motion(u, v, dir, spd);
  EXPECT_EQ(st_dir, dir);
  EXPECT_EQ(redraws(*rec), 1);
  EXPECT_TRUE(ends_with_copy());
}

TEST_F(Actions, InterpolateResamplesEveryTwentyFiveMillibars) {
  veering();
  act(interp_data);
  // The profile loads with 12 levels, so more than 12 shows that levels were added. It also guards
  // the indexing below.
  ASSERT_GT(numlvl, 12);
  const int pres = getParmIndex("PRES");
  // Compares levels 1 and 2; the step up from the surface level is left unchecked.
  EXPECT_FLOAT_EQ(sndg_value(1, pres) - sndg_value(2, pres), 25.0f);
  EXPECT_EQ(redraws(*rec), 1);
  EXPECT_EQ(globalsndg->nlev_orig, 12);  // as loaded stays
}

TEST_F(Actions, ActionsThatNeedALoadedSoundingDoNothingWithoutOne) {
  test::Rows rows = test::veering_profile();
  rows.resize(4);  // stops below 700 mb
  current(rows);
  // These values differ from what a reset or a page step would leave, so an action that ran by
  // mistake would show.
  hodo_mode = kHodoStormRelative;
  pagenum = 1;
  for (XtCallbackProc action : {interp_data, reset_graphic}) act(action);
  quietly([] {
    page_next();
    inset_graphic();
  });
  EXPECT_EQ(numlvl, 4);
  EXPECT_EQ(hodo_mode, kHodoStormRelative);
  EXPECT_EQ(pagenum, 1);
  EXPECT_EQ(sk_mode, 0);
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(Actions, OverlayTogglesAndRedraws) {
  veering();
  for (const short expected : {1, 0}) {
    act(option_graphic);
    EXPECT_EQ(overlay_previous, expected);
    EXPECT_EQ(redraws(*rec), 1);
  }
}

TEST_F(Actions, OperationsNoWidgetCalls) {
  veering();
  struct PageCase {
    short before, drawing, after;
  };
  // Page 7 is the last: the next one is 0 in drawing mode 0 but 1 in drawing mode 1.
  for (const PageCase& c : std::vector<PageCase>{{1, 0, 2}, {5, 0, 6}, {7, 0, 0}, {7, 1, 1}}) {
    pagenum = c.before;
    drawing_mode = c.drawing;
    rec->calls.clear();
    quietly(page_next);
    EXPECT_EQ(pagenum, c.after) << c.before;
    EXPECT_TRUE(ends_with_copy());
  }
  drawing_mode = 0;
  quietly([] { tog_graph(nullptr, nullptr, nullptr); });
  EXPECT_EQ(drawing_mode, 1);
  quietly([] { tog_graph(nullptr, nullptr, nullptr); });
  EXPECT_EQ(drawing_mode, 0);
  quietly(inset_graphic);
  EXPECT_EQ(sk_mode, 1);
  EXPECT_EQ(get_colors(), 0);  // no display
}

// ---- The window -------------------------------------------------------------

class ControlPanel : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so it must be tested here before
    // anything relies on the window.
    if (IsSkipped()) return;
    set_work_dir(td.path());
    // Installed after the base set-up so that drawing goes to the recorder. The pointer does not
    // own the canvas.
    rec = &install_recording_canvas(xwdth, xhght);
  }
  void TearDown() override {
    set_work_dir("");
    test::MainWindowTest::TearDown();
  }
  // The history takes ownership of the sounding by the move. The parcel is defined last because it
  // is computed from the current sounding.
  void load() {
    auto s = test::install_sounding(test::kObservedColumns, test::veering_profile());
    history_add(&hist, std::move(s));
    define_parcel(3, mu_layer);
  }
  // Runs the button's activate callbacks directly, without an event loop. A failed ASSERT here
  // leaves this helper only; the calling test goes on.
  void click(const char* name) {
    Widget w = find(name);
    ASSERT_NE(w, nullptr) << name;
    quietly([&] { XtCallCallbacks(w, XmNactivateCallback, nullptr); });
  }
  RecordingCanvas* rec = nullptr;
};

TEST_P(ControlPanel, ButtonsReachTheirActions) {
  load();
  // Widgets are found by the name given at creation, which stays "Overlay: off" while the label
  // changes.
  click("Overlay: off");
  EXPECT_EQ(overlay_previous, 1);
  EXPECT_EQ(label_of(find("Overlay: off")), "Overlay: On");
  click("Overlay: off");
  EXPECT_EQ(label_of(find("Overlay: off")), "Overlay: Off");
  click("LEFT inset");
  EXPECT_EQ(inset_mode, 1);
  EXPECT_EQ(label_of(find("LEFT inset")), "RIGHT inset");
  struct Panel {
    const char* button;
    short code;
  };
  // The inset was switched to the right just above, so each of these panels must land in
  // display_mode_right.
  for (const Panel& p : std::vector<Panel>{{"SARS", kPanelAnalogs},
                                           {"HAIL", kPanelHail},
                                           {"SHIP Stats", kPanelShipStats},
                                           {"STP Stats", kPanelStpStats},
                                           {"EBS Stats", kPanelEbsStats},
                                           {"WINTER", kPanelWinter},
                                           {"FIRE", kPanelFire}}) {
    click(p.button);
    EXPECT_EQ(display_mode_right, p.code) << p.button;
  }
  click("LEFT inset");
  EXPECT_EQ(inset_mode, 0);
  EXPECT_EQ(label_of(find("LEFT inset")), "LEFT inset");
  click("SARS");
  EXPECT_EQ(display_mode_left, kPanelAnalogs);

  hodo_mode = kHodoNormal;
  *sndg_cell(0, getParmIndex("TEMP")) = 35.0f;
  XmTextFieldSetString(modifybox, const_cast<char*>("270/20"));
  click("Reset");
  EXPECT_EQ(hodo_mode, kHodoMeanWind);
  EXPECT_EQ(*sndg, globalsndg->orig);
  // Motif returns an allocated copy, which the caller must release with XtFree.
  char* boundary = XmTextFieldGetString(modifybox);
  EXPECT_STREQ(boundary, "");
  XtFree(boundary);
  click("Interpolate");
  EXPECT_GT(numlvl, 12);
  // Remembered before the second sounding becomes current, so that Swap can be checked to bring
  // this one back.
  Sounding* first = globalsndg;
  auto second = test::install_sounding(test::kObservedColumns, test::stable_profile());
  history_add(&hist, std::move(second));
  click("Swap");
  EXPECT_EQ(globalsndg, first);
  set_scheme_dir(td.file("no-scripts"));
  click("BMJ");
  EXPECT_TRUE(std::filesystem::exists(work_path("cpdata.txt")));
}

TEST_P(ControlPanel, TheSkewTHodographSwitchNamesTheOtherView) {
  load();
  Widget button = find("Swap");  // any push button shows the label
  // tog_graph writes the label on whichever widget it is given. Entering drawing mode 1 names the
  // skew-T, and leaving it names the hodograph.
  quietly([&] { tog_graph(button, nullptr, nullptr); });
  EXPECT_EQ(label_of(button), "Skewt");
  quietly([&] { tog_graph(button, nullptr, nullptr); });
  EXPECT_EQ(label_of(button), "Hodograph");
}

TEST_P(ControlPanel, ParcelDialog) {
  load();
  // Set before the first click, because the dialog is created by it and picks its initial toggle
  // from this value.
  current_parcel = 4;
  rec->calls.clear();
  click("Parcel");
  Widget dialog = find("parcel_panel");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(XtIsManaged(dialog));
  // The toggle of the current parcel was set at creation: one redraw.
  EXPECT_EQ(redraws(*rec), 1);
  EXPECT_EQ(lplvals.type, 4);
  Widget mixed = XtNameToWidget(dialog, "*Mean mixing layer");
  ASSERT_NE(mixed, nullptr);
  EXPECT_TRUE(XmToggleButtonGetState(mixed));
  // Choosing another: the old toggle's unsetting does not act.
  rec->calls.clear();
  Widget user = XtNameToWidget(dialog, "*User Defined level");
  // The second True asks for the value-changed callbacks, as a user's click would. If the unset of
  // the old toggle also acted, two redraws would be counted.
  quietly([&] { XmToggleButtonSetState(user, True, True); });
  EXPECT_EQ(redraws(*rec), 1);
  EXPECT_EQ(current_parcel, 5);
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_FALSE(XtIsManaged(dialog));
  EXPECT_FALSE(XmToggleButtonGetState(mixed));
  // Shown again, it keeps the last choice; CANCEL hides it.
  click("Parcel");
  EXPECT_TRUE(XtIsManaged(dialog));
  EXPECT_TRUE(XmToggleButtonGetState(user));
  click("CANCEL");
  EXPECT_FALSE(XtIsManaged(dialog));
}

TEST_P(ControlPanel, ParcelDialogFields) {
  load();
  click("Parcel");
  // The text fields exist once the dialog has been created, and the table below copies their
  // widget values, so the click has to come first.
  ASSERT_NE(mu_text, nullptr);
  struct Case {
    Widget field;
    float* value;
    const char* text;
    float expected;
  };
  // The rows run in order and depend on it: "abc" holds no number and must leave the 250 set by
  // the row before. "50.5mb" shows that a leading number is taken and the rest ignored.
  for (const Case& c : std::vector<Case>{{mu_text, &mu_layer, "250", 250.0f},
                                         {mu_text, &mu_layer, "abc", 250.0f},
                                         {mu_text, &mu_layer, "", 300.0f},
                                         {mml_text, &mml_layer, "50.5mb", 50.5f},
                                         {mml_text, &mml_layer, "", 100.0f},
                                         {user_defined_text, &user_level, "700", 700.0f},
                                         {user_defined_text, &user_level, "", 850.0f}}) {
    rec->calls.clear();
    // Setting the string fires the field's value-changed callback, so the value is updated at once
    // without any typing.
    XmTextFieldSetString(c.field, const_cast<char*>(c.text));
    EXPECT_EQ(*c.value, c.expected) << c.text;
    EXPECT_TRUE(rec->calls.empty());  // used at the next definition only
  }
}

TEST_P(ControlPanel, ColoursByName) {
  EXPECT_EQ(get_colors(), 32);
  EXPECT_EQ(ncolors, 32);
  Display* dpy = XtDisplay(toplevel);
  XColor c[2] = {};
  c[0].pixel = pixels[2];
  c[1].pixel = pixels[31];
  // The server fills in the colour behind each pixel value. Components are 16 bits wide, so the
  // shift by 8 below turns 65535 into 255.
  XQueryColors(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), c, 2);
  EXPECT_EQ((std::vector<int>{c[0].red >> 8, c[0].green >> 8, c[0].blue >> 8}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ((std::vector<int>{c[1].red >> 8, c[1].green >> 8, c[1].blue >> 8}), (std::vector<int>{255, 255, 255}));
}

// Without this instantiation the TEST_P bodies would not run. The lambda makes the test names end
// in Depth24.
INSTANTIATE_TEST_SUITE_P(Depths, ControlPanel, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& i) { return "Depth" + std::to_string(i.param); });

}  // namespace
}  // namespace broma
