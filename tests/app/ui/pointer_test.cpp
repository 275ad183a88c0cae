// The pointer on the drawing area: the skew-T edit from press to release,
// the hodograph's storm motion and mode buttons, the parcel table, button 3
// and the read-outs, with synthetic events on the recorder; one real drag
// through XTest on the private server.
#include "ui_fixture.h"
// Xlib after gtest.
#include <X11/extensions/XTest.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <cmath>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/input/text_sounding.h"
#include "app/render/hpgl_page.h"
#include "app/render/layout.h"
#include "app/render/recording_canvas.h"
#include "app/state/display_state.h"
#include "app/state/raob_title.h"
#include "app/ui/control_panel.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/pointer.h"
#include "app/ui/redraw.h"
#include "support/plot_reader.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

XEvent button(int type, unsigned which, int x, int y) {
  XEvent e{};
  e.xbutton.type = type;
  e.xbutton.button = which;
  e.xbutton.x = x;
  e.xbutton.y = y;
  return e;
}

XEvent motion(int x, int y) {
  XEvent e{};
  e.xmotion.type = MotionNotify;
  e.xmotion.x = x;
  e.xmotion.y = y;
  return e;
}

void press(int x, int y, unsigned which = Button1) {
  XEvent e = button(ButtonPress, which, x, y);
  test::capture_stdout([&] { position_cursor(nullptr, nullptr, &e, nullptr); });
}
void drag(int x, int y) {
  XEvent e = motion(x, y);
  test::capture_stdout([&] { update_pointer(nullptr, nullptr, &e, nullptr); });
}
std::string release(int x, int y, unsigned which = Button1) {
  XEvent e = button(ButtonRelease, which, x, y);
  return test::capture_stdout([&] { redraw_sounding(nullptr, nullptr, &e, nullptr); });
}

class Pointer : public test::RenderTest {
 protected:
  void SetUp() override {
    test::RenderTest::SetUp();
    reset_pointer_state();
  }
  void TearDown() override {
    reset_pointer_state();
    test::RenderTest::TearDown();
  }
  void veering() {
    current(test::veering_profile());
    define_parcel(3, mu_layer);
  }
  float value(int level, const char* col) const { return sndg_value(level, getParmIndex(col)); }
  int mid_skewt_y() const { return (skv.top + skv.bottom) / 2; }
  // Complete redraws since the recorder was last cleared: the clearing of
  // the hodograph's corner that starts each one.
  int redraws() const {
    int n = 0;
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kFillRectangle && c.x1 == hov.left && c.y1 == hov.top && c.x2 == 250 &&
          c.y2 == 350)
        ++n;
    return n;
  }
};

TEST_F(Pointer, APressPicksTheNearerColumnAtTheNearestLevel) {
  veering();
  // On the skew-T's left edge: not in the skew-T.
  rec->calls.clear();
  press(skv.left, mid_skewt_y());
  EXPECT_FALSE(rbdata.active);
  EXPECT_TRUE(rec->calls.empty());
  // Below the ground: the surface level.
  press(temp_to_pix(value(0, "TEMP"), 1000.0f), skv.bottom - 2);
  EXPECT_TRUE(rbdata.active);
  EXPECT_EQ(rbdata.level, 0);
  EXPECT_EQ(rbdata.kind, 0);
  EXPECT_EQ(rbdata.end_case, 0);
  EXPECT_EQ(rbdata.level_row, pres_to_pix(1000.0f));
  EXPECT_EQ(rbdata.x2, temp_to_pix(value(0, "TEMP"), 1000.0f));
  EXPECT_EQ((std::vector<short>{rbdata.x1, rbdata.y1}), (std::vector<short>{rbdata.x2, rbdata.y2}));
  EXPECT_EQ(rbdata.y3, pres_to_pix(950.0f));
  // Nearer the dew point at 300 mb (level 9, with neighbours above and below).
  press(temp_to_pix(value(9, "DWPT"), 300.0f) + 1, pres_to_pix(300.0f));
  EXPECT_EQ(rbdata.level, 9);
  EXPECT_EQ(rbdata.kind, 1);
  EXPECT_EQ(rbdata.end_case, 2);
  EXPECT_EQ(rbdata.x1, temp_to_pix(value(8, "DWPT"), 400.0f));
  EXPECT_EQ(rbdata.x3, temp_to_pix(value(10, "DWPT"), 200.0f));
}

TEST_F(Pointer, HalfwayBetweenTheColumnsTheDewPointIsEdited) {
  // A layer around 700 mb whose temperature and dew point lie exactly one
  // degree either side of the temperature under the pointer.
  const int y = pres_to_pix(700.0f);
  int x = skv.left + 1;
  while (x < skv.right && !(pix_to_temp(static_cast<short>(x), static_cast<short>(y)) > -14.0f &&
                            pix_to_temp(static_cast<short>(x), static_cast<short>(y)) < -10.0f))
    ++x;
  ASSERT_LT(x, skv.right);
  const float t = pix_to_temp(static_cast<short>(x), static_cast<short>(y));
  test::Rows rows = test::veering_profile();
  for (int i = 4; i <= 6; ++i) {
    rows[static_cast<std::size_t>(i)][2] = t + 1.0f;
    rows[static_cast<std::size_t>(i)][3] = t - 1.0f;
  }
  current(rows);
  press(x, y);
  EXPECT_EQ(rbdata.level, 5);
  EXPECT_EQ(rbdata.kind, 1);
}

// The fill is what the analysis sees afterwards too (it is not left with a
// state made from the rows before the fill).
TEST_F(Pointer, AMissingValueAtTheGrabbedLevelIsFilled) {
  for (const float bad : {-9999.0f, -1000.0f, std::nanf("")}) {
    test::Rows rows = test::veering_profile();
    rows[3][3] = bad;  // no dew point at 850 mb
    current(rows);
    const float td = i_dwpt(850.0f, 0);
    ASSERT_TRUE(qc(td));
    press(temp_to_pix(td, 850.0f), pres_to_pix(850.0f));
    EXPECT_EQ(rbdata.level, 3);
    EXPECT_EQ(rbdata.kind, 1);
    EXPECT_FLOAT_EQ(value(3, "DWPT"), td) << bad;
    EXPECT_FLOAT_EQ(i_dwpt(850.0f, 0), td) << bad;
    reset_pointer_state();
  }
}

TEST_F(Pointer, AReleaseStoresTheValueButNeverCrossesTheOtherColumn) {
  test::ScopedTrace tracing;  // the test reads trace lines
  veering();
  struct Case {
    const char* what;
    int level;
    const char* col;
    int release_x;  // 0: where the drag went
    const char* expect;  // the column whose value is stored; null: the pointer's
  };
  const int y = pres_to_pix(700.0f);
  const int warm = temp_to_pix(value(5, "TEMP"), 700.0f) + 20;
  const int between = (temp_to_pix(value(5, "TEMP"), 700.0f) + temp_to_pix(value(5, "DWPT"), 700.0f)) / 2;
  for (const Case& c : std::vector<Case>{{"warmer temperature", 5, "TEMP", warm, nullptr},
                                         {"temperature left of the dew point", 5, "TEMP", skv.left + 2, "DWPT"},
                                         {"dew point right of the temperature", 5, "DWPT", skv.right - 2, "TEMP"},
                                         {"moister dew point", 5, "DWPT", between, nullptr}}) {
    SCOPED_TRACE(c.what);
    veering();
    press(temp_to_pix(value(c.level, c.col), 700.0f), y);
    ASSERT_TRUE(rbdata.active);
    drag(c.release_x, y + 7);
    EXPECT_EQ(rbdata.x2, c.release_x);
    EXPECT_EQ(rbdata.y2, rbdata.level_row);  // the band stays on the level
    rec->calls.clear();
    const std::string out = release(c.release_x, y + 7);
    const float expected = c.expect ? i_var(c.expect, 700.0f, 0) : pix_to_temp(static_cast<short>(c.release_x), rbdata.level_row);
    EXPECT_FLOAT_EQ(value(c.level, c.col), expected);
    EXPECT_TRUE(out.starts_with("\n lplvals.flag before redraw_graph in redraw_sounding  = 3\n")) << out;
    EXPECT_EQ(redraws(), 1);
    EXPECT_FALSE(rbdata.active);
    EXPECT_EQ((std::vector<short>{rbdata.x1, rbdata.y1, rbdata.x2, rbdata.y2, rbdata.x3, rbdata.y3}),
              std::vector<short>(6, 0));
    EXPECT_EQ(rbdata.level, c.level);  // kept
    resetSoundingData();
  }
}

// After a drag the sounding is marked edited on the screen's title, the
// printed page and the archive text, until Reset; a sounding installed anew
// carries no mark.
TEST_F(Pointer, AnEditedSoundingCarriesItsMarkUntilReset) {
  veering();
  raobtitle = " XYZ   110522/1200 ";
  raob_type = "Observed";
  test::TempDir td;
  const std::string archive = td.file("archive.txt");
  struct Marks {
    bool screen, page, archive;
    bool operator==(const Marks&) const = default;
  };
  const auto marks = [&] {
    Marks m{};
    rec->calls.clear();
    test::capture_stdout([] { redraw_graph(); });
    const DrawCall* title = rec->find_text(" XYZ   110522/1200  (Observed)");
    m.screen = title && title->text.find("(edited)") != std::string::npos;
    for (const std::string& l : test::labels(test::read_plot("\033%0B" + test::plot_of(hpdraw_skewt))))
      m.page = m.page || (l.find("XYZ") != std::string::npos && l.find("(edited)") != std::string::npos);
    test::capture_stdout([&] { write_file2(archive); });
    m.archive = test::slurp(archive).starts_with("%TITLE%\n XYZ   110522/1200  (edited)\n");
    return m;
  };
  const Marks none{false, false, false}, all{true, true, true};
  const int y = pres_to_pix(700.0f), x = temp_to_pix(value(5, "TEMP"), 700.0f);
  const auto edit = [&] {
    press(x, y);
    drag(x + 15, y);
    release(x + 15, y);
  };
  EXPECT_EQ(marks(), none);
  press(x, y);
  release(x, y);  // a click changes nothing
  EXPECT_EQ(marks(), none);
  edit();
  EXPECT_EQ(marks(), all);
  test::capture_stdout([] { reset_graphic(nullptr, nullptr, nullptr); });
  EXPECT_EQ(marks(), none);
  edit();
  EXPECT_EQ(marks(), all);
  veering();
  EXPECT_EQ(marks(), none);
}

TEST_F(Pointer, DragAndReleaseNotBegunInTheSkewTWriteNothing) {
  veering();
  // A finished edit leaves its level recorded.
  press(temp_to_pix(value(5, "TEMP"), 700.0f), pres_to_pix(700.0f));
  release(temp_to_pix(value(5, "TEMP"), 700.0f) + 10, pres_to_pix(700.0f));
  const SndgRows edited = *sndg;
  for (const int x : {static_cast<int>(skv.left), hov.left + 100}) {
    SCOPED_TRACE(x);
    press(x, x == skv.left ? mid_skewt_y() : hov.top + 150);
    drag(temp_to_pix(value(5, "TEMP"), 700.0f) - 30, pres_to_pix(700.0f));
    EXPECT_EQ(rbdata.x2, 0);  // no band moved
    rec->calls.clear();
    release(temp_to_pix(value(5, "TEMP"), 700.0f) - 30, pres_to_pix(700.0f));
    EXPECT_EQ(*sndg, edited);
    EXPECT_EQ(redraws(), 0);
  }
  // A release outside the skew-T ends the edit without writing.
  press(temp_to_pix(value(5, "TEMP"), 700.0f), pres_to_pix(700.0f));
  release(hov.left + 100, hov.top + 150);
  EXPECT_EQ(*sndg, edited);
  EXPECT_FALSE(rbdata.active);
  // Button 2 does nothing, and no press acts without a loaded sounding.
  press(temp_to_pix(value(5, "TEMP"), 700.0f), pres_to_pix(700.0f), Button2);
  EXPECT_FALSE(rbdata.active);
}

TEST_F(Pointer, NothingWithoutALoadedSounding) {
  // A sounding that stops below 700 mb is not loaded for the pointer.
  test::Rows rows = test::veering_profile();
  rows.resize(4);
  current(rows);
  rec->calls.clear();
  press(temp_to_pix(value(1, "TEMP"), 950.0f), pres_to_pix(950.0f));
  press(hov.left + 100, hov.top + 150);
  drag(hov.left + 120, hov.top + 150);
  EXPECT_FALSE(rbdata.active);
  EXPECT_EQ(st_dir, -999.0f);
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(Pointer, HodographModeButtonsAndStormMotion) {
  veering();
  struct Case {
    int dy;
    short mode;  // after a press from mode 3
  };
  for (const Case& c : std::vector<Case>{{1, 3}, {2, 0}, {17, 0}, {18, 3}, {19, 3}, {20, 2}, {35, 2}, {36, 3},
                                         {37, 3}, {38, 4}, {54, 4}, {55, 3}}) {
    hodo_mode = kHodoBoundary;
    rec->calls.clear();
    press(hov.left + 10, hov.top + c.dy);
    EXPECT_EQ(hodo_mode, c.mode) << c.dy;
    EXPECT_EQ(redraws(), 1) << c.dy;
  }
  hodo_mode = kHodoNormal;
  const float dir0 = st_dir;
  press(hov.left + 100, hov.top + 150);
  float dir = 0.0f, spd = 0.0f;
  pix_to_hodo(hov.left + 100, hov.top + 150, dir, spd);
  EXPECT_EQ(st_dir, dir);
  EXPECT_EQ(st_spd, spd);
  EXPECT_NE(st_dir, dir0);
  // A drag in the hodograph moves the storm with the pointer.
  drag(hov.left + 140, hov.top + 120);
  pix_to_hodo(hov.left + 140, hov.top + 120, dir, spd);
  EXPECT_EQ(st_dir, dir);
  EXPECT_EQ(st_spd, spd);
}

TEST_F(Pointer, ParcelTableRowsPickTheParcel) {
  veering();
  struct Case {
    int dy;
    short type;
    float layer;
  };
  mu_layer = 250.0f;
  mml_layer = 80.0f;
  user_level = 700.0f;
  for (const Case& c : std::vector<Case>{{44, 1, 0.0f}, {56, 1, 0.0f}, {58, 4, 80.0f}, {70, 4, 80.0f},
                                         {72, 2, 0.0f}, {86, 3, 250.0f}, {100, 6, 250.0f}, {114, 5, 700.0f},
                                         {126, 5, 700.0f}}) {
    rec->calls.clear();
    press(skv.left + 100, skv.bottom + c.dy);
    EXPECT_EQ(lplvals.type, c.type) << c.dy;
    EXPECT_EQ(current_parcel, c.type) << c.dy;
    EXPECT_EQ(lplvals.value, c.layer) << c.dy;
    EXPECT_EQ(redraws(), 1) << c.dy;
  }
  // On the line between two rows the parcel stays, and all is redrawn.
  press(skv.left + 100, skv.bottom + 86);
  rec->calls.clear();
  press(skv.left + 100, skv.bottom + 57);
  EXPECT_EQ(lplvals.type, 3);
  EXPECT_EQ(current_parcel, 3);
  EXPECT_EQ(redraws(), 1);
  // Outside the table's bounds: only a flush.
  for (const auto& [x, dy] : std::vector<std::pair<int, int>>{{5, 60}, {350, 60}, {100, 43}, {100, 127}}) {
    rec->calls.clear();
    press(skv.left + x, skv.bottom + dy);
    EXPECT_TRUE(rec->calls.empty()) << x << " " << dy;
  }
}

TEST_F(Pointer, ReadOutsFollowThePointer) {
  veering();
  const XEvent skewt = motion(skv.left + 100, mid_skewt_y());
  const XEvent hodo = motion(hov.left + 100, hov.top + 100);
  const XEvent left = motion(skv.left - 1, mid_skewt_y());
  const XEvent right = motion(hov.right + 1, hov.top + 100);
  for (const XEvent* e : {&skewt, &hodo, &left, &right}) {
    rec->calls.clear();
    XEvent copy = *e;
    pointer_update(nullptr, nullptr, &copy, nullptr);
    const bool drawn = rec->count(DrawCall::Kind::kImageText) > 0;
    EXPECT_EQ(drawn, e == &skewt || e == &hodo) << e->xmotion.x;
  }
}

// ---- On the private server -------------------------------------------------

class PointerOnServer : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    if (IsSkipped()) return;
    record = test::install_sounding(test::kObservedColumns, test::veering_profile());
    define_parcel(3, mu_layer);
    test::capture_stdout([] { resize_callback(draw_reg, nullptr, nullptr); });
  }
  void TearDown() override {
    record.reset();
    test::MainWindowTest::TearDown();
  }
  Display* dpy() const { return XtDisplay(toplevel); }
  // Runs the toolkit until the server has nothing more for it.
  void settle() {
    XSync(dpy(), False);
    test::capture_stdout([] {
      while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
    });
  }
  void move_to(int x, int y) {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(dpy(), XtWindow(draw_reg), DefaultRootWindow(dpy()), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy(), -1, rx, ry, CurrentTime);
    settle();
  }
  void pointer_at(int& x, int& y) {
    Window r = 0, c = 0;
    int rx = 0, ry = 0;
    unsigned mask = 0;
    XQueryPointer(dpy(), XtWindow(draw_reg), &r, &c, &rx, &ry, &x, &y, &mask);
  }
  std::unique_ptr<Sounding> record;
};

TEST_P(PointerOnServer, ADragThroughTheServerEditsTheTemperature) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(dpy(), &event_base, &error_base, &major, &minor)) GTEST_SKIP() << "no XTEST";
  settle();
  const int temp = getParmIndex("TEMP");
  const float t700 = sndg_value(5, temp);
  const int x0 = temp_to_pix(t700, 700.0f), y0 = pres_to_pix(700.0f);
  move_to(x0 + 3, y0 + 4);
  XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
  settle();
  ASSERT_TRUE(rbdata.active);
  EXPECT_EQ(rbdata.level, 5);
  // The pointer was moved onto the picked point.
  int px = 0, py = 0;
  pointer_at(px, py);
  EXPECT_EQ((std::vector<int>{px, py}), (std::vector<int>{x0, y0}));
  move_to(x0 + 25, y0 + 10);
  EXPECT_EQ(rbdata.x2, x0 + 25);
  XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
  settle();
  EXPECT_FALSE(rbdata.active);
  EXPECT_FLOAT_EQ(sndg_value(5, temp), pix_to_temp(static_cast<short>(x0 + 25), static_cast<short>(y0)));
  EXPECT_GT(sndg_value(5, temp), t700);
}

TEST_P(PointerOnServer, AClickOrATapOnTheSkewTChangesNoValue) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(dpy(), &event_base, &error_base, &major, &minor)) GTEST_SKIP() << "no XTEST";
  settle();
  const SndgRows before = *sndg;
  struct Case {
    const char* what;
    float p;
    const char* col;
    int dx;             // from the point, where the button goes down
    bool settle_first;  // the press handled (and the pointer warped) before the release comes
  };
  for (const Case& c : {Case{"click beside the temperature", 700.0f, "TEMP", 3, true},
                        Case{"tap beside the temperature", 700.0f, "TEMP", 4, false},
                        Case{"tap beside the dew point", 300.0f, "DWPT", -5, false},
                        Case{"click on the dew point", 300.0f, "DWPT", 0, true}}) {
    SCOPED_TRACE(c.what);
    const int x0 = temp_to_pix(i_var(c.col, c.p, 0), c.p), y0 = pres_to_pix(c.p);
    move_to(x0 + c.dx, y0);
    XTestFakeButtonEvent(dpy(), 1, True, CurrentTime);
    if (c.settle_first) {
      settle();
      EXPECT_TRUE(rbdata.active);
    }
    XTestFakeButtonEvent(dpy(), 1, False, CurrentTime);
    settle();
    EXPECT_FALSE(rbdata.active);
    EXPECT_EQ(*sndg, before);
  }
}

TEST_P(PointerOnServer, AHodographDragRedrawsForTheNewestMotionOnly) {
  RecordingCanvas& rec = install_recording_canvas(xwdth, xhght);
  settle();
  const auto queued = [&](int x) {
    XEvent e = motion(x, hov.top + 150);
    e.xmotion.display = dpy();
    e.xmotion.window = XtWindow(draw_reg);
    return e;
  };
  // Put back in reverse: the queue then holds them oldest first.
  for (int k = 5; k >= 2; --k) {
    XEvent e = queued(hov.left + 100 + 8 * k);
    XPutBackEvent(dpy(), &e);
  }
  XEvent first = queued(hov.left + 108);
  test::capture_stdout([&] { update_pointer(draw_reg, nullptr, &first, nullptr); });
  int redraws = 0;
  for (const DrawCall& c : rec.calls)
    if (c.kind == DrawCall::Kind::kFillRectangle && c.x1 == hov.left && c.y1 == hov.top && c.x2 == 250) ++redraws;
  EXPECT_EQ(redraws, 1);
  float dir = 0.0f, spd = 0.0f;
  pix_to_hodo(hov.left + 140, hov.top + 150, dir, spd);
  EXPECT_EQ(st_dir, dir);
  EXPECT_EQ(st_spd, spd);
  EXPECT_EQ(first.xmotion.x, hov.left + 140);  // the read-out handler sees the newest too
  XEvent left;
  EXPECT_FALSE(XCheckTypedWindowEvent(dpy(), XtWindow(draw_reg), MotionNotify, &left));
}

TEST_P(PointerOnServer, ButtonThreeShowsAndHidesTheChooser) {
  load_broma = XmCreateFormDialog(toplevel, const_cast<char*>("archive"), nullptr, 0);
  XtManageChild(load_broma);
  ASSERT_EQ(chooser_dialog, nullptr);
  press(10, 10, Button3);
  EXPECT_FALSE(XtIsManaged(load_broma));
  ASSERT_NE(chooser_dialog, nullptr);  // made on first use
  const Widget made = chooser_dialog;
  EXPECT_TRUE(XtIsManaged(chooser_dialog));
  press(10, 10, Button3);
  EXPECT_FALSE(XtIsManaged(chooser_dialog));
  press(10, 10, Button3);
  EXPECT_TRUE(XtIsManaged(chooser_dialog));
  EXPECT_EQ(chooser_dialog, made);
}

INSTANTIATE_TEST_SUITE_P(Depths, PointerOnServer, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& i) { return "Depth" + std::to_string(i.param); });

}  // namespace
}  // namespace broma
