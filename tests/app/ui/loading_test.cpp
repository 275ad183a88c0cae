// A data type's sounding loaded into the window from a sounding file:
// titles, save name, status line, storm motion and the failed load.
#include "ui_fixture.h"
// Xlib after gtest.
#include <X11/keysym.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <filesystem>

#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/input/datatype.h"
#include "app/input/history.h"
#include "app/ui/control_panel.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/pointer.h"
#include "app/state/raob_title.h"
#include "app/ui/startup.h"
#include "app/state/display_state.h"
#include "app/ui/textwin.h"
#include "support/dm_writer.h"
#include "support/sn_convert.h"
#include "support/soundings.h"

namespace broma {
namespace {

std::string text_area_text(Widget area) {
  char* t = XmTextGetString(area);
  std::string out = t ? t : "";
  XtFree(t);
  return out;
}

class Loading : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(write_file());
    ndatatypes = 1;
    setconfigdatapointer(0);
    dt().label = "Observed";
    dt().datafile = file;
    dt().seltime = "110522/1200";
    dt().station = "XYZ";
  }
  DataTypeConfig& dt() { return *curdatatype_ptr; }

  // The real 2011 sounding as station XYZ, and station TOP whose lowest
  // level is at 100 mb.
  bool write_file() {
    std::filesystem::copy_file(test::data_path("soundings/OUN_2011052212.txt"), td.file("XYZ_2011052212.txt"));
    test::SnReport xyz, top;
    std::string error;
    if (!test::sn_read_text(td.file("XYZ_2011052212.txt"), xyz, error)) return false;
    top = xyz;
    top.stid = "TOP";
    top.levels = {{100, -60, -80, 250, 20, 16500}, {70, -62, -85, 255, 18, 18600}, {50, -60, -88, 260, 15, 20600}};
    test::SnReport cold = top;
    cold.stid = "WIN";
    cold.levels = {{1000, 0, -2, 30, 5, 100},     {950, -2, -4, 40, 8, 500},     {900, -4, -6, 60, 10, 930},
                   {850, -6, -9, 80, 12, 1380},   {700, -14, -20, 250, 15, 2900}, {500, -30, -40, 260, 25, 5450},
                   {300, -50, -60, 270, 35, 8900}, {200, -58, -70, 270, 40, 11500}};
    const std::vector<test::SnStation> stations = {{"XYZ", 72357, 35.18f, -97.44f, 345, "OK", "US"},
                                                   {"TOP", 11111, 36.0f, -98.0f, 400, "OK", "US"},
                                                   {"WIN", 22222, 45.0f, -95.0f, 100, "MN", "US"}};
    return test::dm_build(test::sn_file_desc({xyz, top, cold}, stations, 11)).save(file);
  }
  int load() {
    int st = -99;
    test::capture_stdout([&] { st = load_sounding(VIRDEL_OBS); });
    return st;
  }
  std::string status_text() const { return label_of(find("status_text")); }

  std::string file = td.file("obs.snd");
};

TEST_P(Loading, TitlesStatusAndRedraw) {
  XmTextFieldSetString(modifybox, const_cast<char*>("270/20"));
  setsfctimelabel("1800");
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(raobtitle.view(), " XYZ   110522/1200 ");
  EXPECT_EQ(raob_type.view(), "Observed");
  EXPECT_EQ(raobsavefilename.view(), "11052212.XYZ");
  EXPECT_EQ(status_text(), "Successfully loaded  XYZ   110522/1200 ");
  EXPECT_GT(numlvl, 3);
  EXPECT_EQ(history_size(&hist), 1);
  EXPECT_TRUE(st_dir >= 0.0f && st_dir <= 360.0f) << st_dir;
  EXPECT_GT(st_spd, 0.0f);
  EXPECT_EQ(lplvals.type, 3);  // the current parcel, defined again
  char* boundary = XmTextFieldGetString(modifybox);
  EXPECT_STREQ(boundary, "");
  XtFree(boundary);
  EXPECT_EQ(label_of(sfctimelabel), " ");
  EXPECT_EQ(raobtitle2.view(), "");  // there was nothing before it
}

TEST_P(Loading, AFailedLoadKeepsSoundingAndTitles) {
  ASSERT_EQ(load(), 0);
  const Sounding* before = globalsndg;
  dt().station = "NOPE";
  const int st = load();
  EXPECT_NE(st, 0);
  EXPECT_EQ(status_text(), "Error loading NOPE at 110522/1200 (" + std::to_string(st) + "): Station not in the sounding file");
  EXPECT_EQ(globalsndg, before);
  EXPECT_EQ(history_size(&hist), 1);
  EXPECT_EQ(raobtitle.view(), " XYZ   110522/1200 ");
  EXPECT_EQ(raobtitle2.view(), "");
  EXPECT_EQ(raob_type2.view(), "");
}

TEST_P(Loading, ASoundingFromOneHundredMillibarsUpHasNoStormMotion) {
  ASSERT_EQ(load(), 0);
  dt().station = "TOP";
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(st_dir, -9999.0f);
  EXPECT_EQ(st_spd, -9999.0f);
  // The sounding it replaced gives the overlay its titles.
  EXPECT_EQ(raobtitle2.view(), " XYZ   110522/1200 ");
  EXPECT_EQ(raob_type2.view(), "Observed");
  EXPECT_EQ(raobsavefilename.view(), "11052212.TOP");
}

TEST_P(Loading, TheStationOfAPickNamesTheTitle) {
  sta_id = "ABC";
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(raobtitle.view(), " ABC   110522/1200 ");
  EXPECT_EQ(raobsavefilename.view(), "11052212.ABC");
  sta_id = "AB";  // two characters: the data type's station again
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(raobtitle.view(), " XYZ   110522/1200 ");
}

TEST_P(Loading, NothingToLoad) {
  // Nothing new to draw: the open text view shows the current sounding.
  auto rec = test::install_sounding("PRES;HGHT;TEMP", {{1000.0f, 100.0f, 20.0f}, {900.0f, 1000.0f, 12.0f}});
  showtextwin(toplevel);
  Widget area = XtNameToWidget(textdialog, "*text_w");
  ASSERT_NE(area, nullptr);
  set_textareatext("stale");
  dt().station = "";
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(text_area_text(area), createtextsounding().value());
  EXPECT_EQ(history_size(&hist), 0);
  // The line says why, so that an earlier load's line does not stay.
  EXPECT_EQ(status_text(), "Nothing loaded: no station picked");
  dt().seltime = "";
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(status_text(), "Nothing loaded: no time picked");
  set_textareatext("stale");
  curdatatype_ptr = nullptr;
  std::string err;
  int st = 0;
  err = test::capture_stderr([&] { st = load_sounding(VIRDEL_OBS); });
  EXPECT_EQ(st, 1);
  EXPECT_EQ(err, "load_sounding: current data pointer is NULL. crap.\n");
  EXPECT_EQ(status_text(), "Nothing loaded: no data type chosen");
  EXPECT_EQ(text_area_text(area), "stale");
}

TEST_P(Loading, AutomaticModeWinterTest) {
  struct Case {
    const char* station;
    short left;
  };
  for (const Case& c : std::vector<Case>{{"XYZ", 2}, {"WIN", 1}}) {
    display_mode_left = 2;
    autostart.file = file;
    autostart.time = "110522/1200";
    autostart.station = c.station;
    autostart.gif = td.file(std::string(c.station) + ".gif");
    int status = -1;
    test::capture_stdout([&] { status = autoload_run(); });
    EXPECT_EQ(status, 0) << c.station;
    EXPECT_EQ(display_mode_left, c.left) << c.station;
    EXPECT_EQ(lplvals.type, 3) << c.station;
    EXPECT_TRUE(std::filesystem::exists(autostart.gif.str())) << c.station;
    EXPECT_EQ(dt().sndtype, VIRDEL_OBS);
  }
}

TEST_P(Loading, FrameKeysStepAndLoad) {
  dt().ntimes = 2;
  dt().timelist[0] = "110522/1200";
  dt().timelist[1] = "110523/0000";  // not in the file
  dt().timeindex = 2;
  dt().sndtype = VIRDEL_OBS;
  Display* dpy = XtDisplay(draw_reg);
  const auto press = [&](KeySym sym) {
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = dpy;
    e.xkey.window = XtWindow(draw_reg);
    e.xkey.keycode = XKeysymToKeycode(dpy, sym);
    test::capture_stdout([&] { keyboard_press(draw_reg, nullptr, &e, nullptr); });
  };
  press(XK_a);
  EXPECT_EQ(history_size(&hist), 0);
  press(XK_equal);  // from the last time to the first
  EXPECT_EQ(dt().timeindex, 1);
  EXPECT_EQ(history_size(&hist), 1);
  EXPECT_EQ(raobtitle.view(), " XYZ   110522/1200 ");
  press(XK_minus);  // the second time fails, so back round to the first
  EXPECT_EQ(dt().timeindex, 1);
  EXPECT_EQ(history_size(&hist), 2);
}

TEST_P(Loading, TheEqualKeyOnTheLastOfThreeTimesLoadsTheFirst) {
  dt().ntimes = 3;
  dt().timelist[0] = "110522/1200";
  dt().timelist[1] = "110523/0000";
  dt().timelist[2] = "110523/1200";
  dt().timeindex = 3;
  dt().seltime = "110523/1200";
  dt().sndtype = VIRDEL_OBS;
  XEvent e{};
  e.xkey.type = KeyPress;
  e.xkey.display = XtDisplay(draw_reg);
  e.xkey.keycode = XKeysymToKeycode(e.xkey.display, XK_equal);
  test::capture_stdout([&] { keyboard_press(draw_reg, nullptr, &e, nullptr); });
  EXPECT_EQ(dt().timeindex, 1);
  EXPECT_EQ(history_size(&hist), 1);
  EXPECT_EQ(raobtitle.view(), " XYZ   110522/1200 ");
}

INSTANTIATE_TEST_SUITE_P(Depths, Loading, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& i) { return "Depth" + std::to_string(i.param); });

}  // namespace
}  // namespace broma
