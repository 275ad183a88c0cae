// A data type's sounding loaded into the window from a sounding file:
// titles, save name, status line, storm motion and the failed load.
#include "ui_fixture.h"
// Xlib after gtest.
#include <X11/keysym.h>
#include <Xm/FileSB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/input/datatype.h"
#include "app/input/history.h"
#include "app/input/text_sounding.h"
#include "app/render/layout.h"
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

// Loads soundings through load_sounding(), the archive dialog's callback, the frame keys and the
// automatic mode, then checks what each leaves in the globals. The fixture writes one sounding
// file with the stations XYZ, TOP and WIN and points the current data type at it; a test picks a
// station or time through dt() and calls load(). The outcome is read from globalsndg, the history,
// the titles, the status line and st_dir/st_spd. Most checks need an earlier load, because they
// are about what a second one replaces, keeps or must not inherit.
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
    // A skip in the base SetUp only returns from that function, so without this test the set-up
    // would go on without a window.
    if (IsSkipped()) return;
    ASSERT_TRUE(write_file());
    ndatatypes = 1;
    // Has to come before the first dt(), which dereferences the pointer set here.
    setconfigdatapointer(0);
    dt().label = "Observed";
    dt().datafile = file;
    dt().seltime = "110522/1200";
    dt().station = "XYZ";
  }
  // Must not be called while curdatatype_ptr is null, as it is at the end of NothingToLoad.
  DataTypeConfig& dt() { return *curdatatype_ptr; }

  // The real 2011 sounding as station XYZ, and station TOP whose lowest
  // level is at 100 mb.
  bool write_file() {
    std::filesystem::copy_file(test::data_path("soundings/OUN_2011052212.txt"), td.file("XYZ_2011052212.txt"));
    test::SnReport xyz, top;
    std::string error;
    // A false return stops SetUp at its ASSERT_TRUE, before a data type is configured.
    if (!test::sn_read_text(td.file("XYZ_2011052212.txt"), xyz, error)) return false;
    top = xyz;
    top.stid = "TOP";
    top.levels = {{100, -60, -80, 250, 20, 16500}, {70, -62, -85, 255, 18, 18600}, {50, -60, -88, 260, 15, 20600}};
    test::SnReport cold = top;
    // WIN starts as a copy of TOP, which keeps the report's other fields, and then gets levels of
    // its own. No temperature in it is above 0, which makes it the winter case, and its winds give
    // a storm motion different from that of XYZ.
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
    // The start value is not a status the tests expect, so a load that never ran cannot pass for a
    // success (0).
    int st = -99;
    test::capture_stdout([&] { st = load_sounding(VIRDEL_OBS); });
    return st;
  }
  std::string status_text() const { return label_of(find("status_text")); }
  // OK of the archive dialog on a file.
  static void archive_load(const std::string& path) {
    // The callback gets only a reason and a value; the other fields stay zero. The string belongs
    // to this function, which frees it once the callback has returned.
    XmString v = XmStringCreateLocalized(const_cast<char*>(path.c_str()));
    XmFileSelectionBoxCallbackStruct cbs{};
    cbs.reason = XmCR_OK;
    cbs.value = v;
    test::capture_stdout([&] { broma_load(toplevel, nullptr, &cbs); });
    XmStringFree(v);
  }

  // Built from td, a member of the base class and therefore ready when this initialiser runs.
  std::string file = td.file("obs.snd");
};

using Motion = std::pair<float, float>;
// A copy of the motion in use at this moment, so it can be compared after later loads have changed
// the globals.
Motion storm_motion() { return {st_dir, st_spd}; }
// Computes the motion from the sounding that is current at the call, so it must be called after
// the load it is meant to check. The tests compare it with storm_motion() for exact equality.
Motion bunkers() {
  float u, v, d, s;
  bunkers_storm_motion(u, v, d, s);
  return {d, s};
}

TEST_P(Loading, TitlesStatusAndRedraw) {
  // Both entries are planted so that the load can be seen to clear them: the boundary field ends
  // empty and the time label as a single space.
  XmTextFieldSetString(modifybox, const_cast<char*>("270/20"));
  setsfctimelabel("1800");
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(raobtitle.view(), " XYZ   110522/1200 ");
  EXPECT_EQ(raob_type.view(), "Observed");
  // Made of the date, the hour and the station: 110522/1200 and XYZ give 11052212.XYZ.
  EXPECT_EQ(raobsavefilename.view(), "11052212.XYZ");
  EXPECT_EQ(status_text(), "Successfully loaded  XYZ   110522/1200 ");
  EXPECT_GT(numlvl, 3);
  EXPECT_EQ(history_size(&hist), 1);
  EXPECT_TRUE(st_dir >= 0.0f && st_dir <= 360.0f) << st_dir;
  EXPECT_GT(st_spd, 0.0f);
  EXPECT_EQ(lplvals.type, 3);  // the current parcel, defined again
  char* boundary = XmTextFieldGetString(modifybox);
  EXPECT_STREQ(boundary, "");
  // The text field hands out a copy that the caller has to free.
  XtFree(boundary);
  EXPECT_EQ(label_of(sfctimelabel), " ");
  EXPECT_EQ(raobtitle2.view(), "");  // there was nothing before it
}

TEST_P(Loading, AFailedLoadKeepsSoundingAndTitles) {
  ASSERT_EQ(load(), 0);
  // The pointer is compared later, not the contents: a failed load must leave the very same
  // sounding in place.
  const Sounding* before = globalsndg;
  dt().station = "NOPE";
  const int st = load();
  EXPECT_NE(st, 0);
  // The status number is part of the message, so the expected text is built from the value that
  // load() returned.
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
  // Both parts are set to the missing value -9999, so the motion of XYZ, loaded just before, does
  // not stay behind.
  EXPECT_EQ(st_dir, -9999.0f);
  EXPECT_EQ(st_spd, -9999.0f);
  // The sounding it replaced gives the overlay its titles.
  EXPECT_EQ(raobtitle2.view(), " XYZ   110522/1200 ");
  EXPECT_EQ(raob_type2.view(), "Observed");
  EXPECT_EQ(raobsavefilename.view(), "11052212.TOP");
}

TEST_P(Loading, TheStationOfAPickNamesTheTitle) {
  // Only the titles and the save name follow sta_id. The data still comes from dt().station: ABC
  // is not in the file, yet the load succeeds.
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
  // The view has to be open before the loads, since the test looks for its text area and watches
  // what is written there.
  showtextwin(toplevel);
  Widget area = XtNameToWidget(textdialog, "*text_w");
  ASSERT_NE(area, nullptr);
  // A marker: if the load did not rewrite the text area, this word would still be there.
  set_textareatext("stale");
  dt().station = "";
  EXPECT_EQ(load(), LOAD_NOT_DRAWN);
  EXPECT_EQ(text_area_text(area), createtextsounding().value());
  EXPECT_EQ(history_size(&hist), 0);
  // The line says why, so that an earlier load's line does not stay.
  EXPECT_EQ(status_text(), "Nothing loaded: no station picked");
  // The station is still empty as well, so the message shows that a missing time is reported
  // before a missing station.
  dt().seltime = "";
  EXPECT_EQ(load(), LOAD_NOT_DRAWN);
  EXPECT_EQ(status_text(), "Nothing loaded: no time picked");
  set_textareatext("stale");
  // From here on load_sounding() is called directly. The marker set just before must survive,
  // because without a data type the text view is not refreshed.
  curdatatype_ptr = nullptr;
  std::string err;
  int st = 0;
  err = test::capture_stderr([&] { st = load_sounding(VIRDEL_OBS); });
  EXPECT_EQ(st, LOAD_NOT_DRAWN);
  EXPECT_EQ(err, "load_sounding: current data pointer is NULL. crap.\n");
  EXPECT_EQ(status_text(), "Nothing loaded: no data type chosen");
  EXPECT_EQ(text_area_text(area), "stale");
}

TEST_P(Loading, AutomaticModeWinterTest) {
  struct Case {
    const char* station;
    short left;
  };
  // Both start in mode 2: XYZ stays there, while the cold sounding WIN switches the left panel to
  // 1.
  for (const Case& c : std::vector<Case>{{"XYZ", 2}, {"WIN", 1}}) {
    // Set for each case, so that the result of one does not become the start of the next.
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
  // timeindex counts from 1 while timelist counts from 0, so 2 stands for timelist[1], the last
  // time.
  dt().timeindex = 2;
  dt().sndtype = VIRDEL_OBS;
  Display* dpy = XtDisplay(draw_reg);
  const auto press = [&](KeySym sym) {
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = dpy;
    e.xkey.window = XtWindow(draw_reg);
    // The key code depends on the server's keyboard map, so it is looked up from the symbol and
    // not written as a number.
    e.xkey.keycode = XKeysymToKeycode(dpy, sym);
    test::capture_stdout([&] { keyboard_press(draw_reg, nullptr, &e, nullptr); });
  };
  // A key with no frame step: nothing may be loaded.
  press(XK_a);
  EXPECT_EQ(history_size(&hist), 0);
  press(XK_equal);  // from the last time to the first
  EXPECT_EQ(dt().timeindex, 1);
  EXPECT_EQ(history_size(&hist), 1);
  EXPECT_EQ(raobtitle.view(), " XYZ   110522/1200 ");
  // Minus goes from 1 round to 2, whose time fails to load, and on to 1 again. That reloads the
  // first time, so the history grows from 1 to 2.
  press(XK_minus);  // the second time fails, so back round to the first
  EXPECT_EQ(dt().timeindex, 1);
  EXPECT_EQ(history_size(&hist), 2);
}

TEST_P(Loading, TheEqualKeyOnTheLastOfThreeTimesLoadsTheFirst) {
  dt().ntimes = 3;
  dt().timelist[0] = "110522/1200";
  dt().timelist[1] = "110523/0000";
  dt().timelist[2] = "110523/1200";
  // On the last of three, the key must wrap from 3 to 1 with a single load; the history size of 1
  // confirms that.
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

// An archive, an older listing or a bulletin loaded after another sounding
// gets the storm motion a load of its own would give it, never the one of
// the sounding before.
TEST_P(Loading, AnArchiveLoadTakesTheStormMotionOfItsSounding) {
  // Loaded first to get the reference motion and to have a sounding in memory that write_file2()
  // can write out as the archive.
  ASSERT_EQ(load(), 0);
  const Motion fresh = storm_motion();
  EXPECT_EQ(fresh, bunkers());
  const std::string archive = td.file("XYZ.txt");
  test::capture_stdout([&] { EXPECT_EQ(write_file2(archive), 0); });
  std::filesystem::copy_file(test::data_path("bulletins/JA201312.OUN"), td.file("JA201312.OUN"));
  const std::string listing = td.write("listing.txt",
                                       "OLD LISTING\nTEMP DWPT WETBULB\nSMOOTHED\n"
                                       "1000, 100, 25, 20, 0, 0, 180, 10\n900, 1000, 18, 14, 0, 0, 210, 20\n"
                                       "800, 2000, 11, 6, 0, 0, 240, 30\n700, 3100, 4, -2, 0, 0, 250, 35\n"
                                       "500, 5800, -12, -20, 0, 0, 260, 45\n300, 9400, -38, -45, 0, 0, 270, 60\n"
                                       "END\nSTORM\n240, 35\n");
  struct Case {
    const char* what;
    std::string path;
    std::optional<Motion> own;  // the file's own storm motion; none: the Bunkers motion
  };
  for (const Case& c : {Case{"archive", archive, std::nullopt}, Case{"bulletin", td.file("JA201312.OUN"), std::nullopt},
                        Case{"listing with a storm motion", listing, Motion{240.0f, 35.0f}}}) {
    SCOPED_TRACE(c.what);
    // WIN goes in before each case, so that a motion left over from it would show up in the check
    // after the archive load.
    dt().station = "WIN";
    ASSERT_EQ(load(), 0);
    // Guards the test itself: if WIN had the same motion as XYZ, a leftover motion could not be
    // told from the right one.
    ASSERT_NE(storm_motion(), fresh);
    archive_load(c.path);
    ASSERT_EQ(raob_type.view(), "ARCH");
    // bunkers() runs after the archive load and so works on the sounding just read. Only the
    // listing brings a motion of its own, 240/35, which takes precedence.
    EXPECT_EQ(storm_motion(), c.own.value_or(bunkers()));
  }
  // The archive's own Bunkers motion is that of the sounding it holds.
  archive_load(archive);
  // A tolerance and not equality, because the levels have been written to a file and read back in
  // between.
  EXPECT_NEAR(st_dir, fresh.first, 0.5f);
  EXPECT_NEAR(st_spd, fresh.second, 0.5f);
}

// A storm motion set on the hodograph belongs to its sounding: a new load
// does not take it, Swap brings it back, Reset forgets it.
TEST_P(Loading, AStormMotionTheUserSetStaysWithItsSounding) {
  ASSERT_EQ(load(), 0);
  const Sounding* xyz = globalsndg;
  const Motion xyz_bunkers = bunkers();
  XEvent e{};
  e.xbutton.type = ButtonPress;
  e.xbutton.button = Button1;
  // A point inside the hodograph box: with the box's left edge at 780 and its top at 25 the click
  // is at (880, 175).
  e.xbutton.x = hov.left + 100;
  e.xbutton.y = hov.top + 150;
  test::capture_stdout([&] { position_cursor(draw_reg, nullptr, &e, nullptr); });
  Motion user;
  // The expected motion comes from the same pixel conversion, applied to the clicked point.
  pix_to_hodo(e.xbutton.x, e.xbutton.y, user.first, user.second);
  ASSERT_EQ(storm_motion(), user);
  // Without a difference here the later checks could not tell the user's motion from the computed
  // one.
  ASSERT_NE(user, xyz_bunkers);
  dt().station = "WIN";
  ASSERT_EQ(load(), 0);
  const Motion win = bunkers();
  EXPECT_EQ(storm_motion(), win);
  const auto swap = [] { test::capture_stdout([] { swap_sounding(nullptr, nullptr, nullptr); }); };
  swap();
  EXPECT_EQ(globalsndg, xyz);
  EXPECT_EQ(storm_motion(), user);
  swap();
  EXPECT_EQ(storm_motion(), win);
  // Brings XYZ back to the front, since the reset works on the current sounding.
  swap();
  test::capture_stdout([] { reset_graphic(nullptr, nullptr, nullptr); });
  EXPECT_EQ(storm_motion(), xyz_bunkers);
  // Two swaps put XYZ away and fetch it again. The user's motion must not return with it, which
  // shows that the reset also reached what is kept with the sounding.
  swap();
  swap();
  EXPECT_EQ(globalsndg, xyz);
  EXPECT_EQ(storm_motion(), xyz_bunkers);
}

// Without LOCATION.DAT a bulletin's station elevation comes from the
// station table; a station no table knows takes 300 m, and the status line
// says so.
TEST_P(Loading, ABulletinTakesItsStationElevationFromTheStationTable) {
  const std::string text = test::slurp(test::data_path("bulletins/JA201312.OUN"));
  std::string unknown = text;
  // Replaces every occurrence. The loop ends because the new text does not contain the number
  // searched for.
  for (std::size_t at; (at = unknown.find("72357")) != std::string::npos;) unknown.replace(at, 5, "99999");
  struct Case {
    const char* name;
    const std::string& contents;
    float elevation;
    const char* says;  // null: no word of the elevation
  };
  // The known station gets 357 m and no remark; the unknown one gets 300 m and a message. The
  // cases hold references to text and unknown, which both outlive the loop.
  for (const Case& c :
       {Case{"JA201312.OUN", text, 357.0f, nullptr},
        Case{"JA201312.ZZZ", unknown, 300.0f,
             "Station 99999 is in neither LOCATION.DAT nor the station tables: its elevation is taken as 300 m"}}) {
    SCOPED_TRACE(c.name);
    // Emptied first, so that a message from the case before cannot satisfy or spoil the check.
    set_status_text(status, "");
    archive_load(td.write(c.name, c.contents));
    ASSERT_EQ(raob_type.view(), "ARCH");
    // The surface pressure is the same in both cases; only the height depends on the station
    // lookup.
    EXPECT_EQ(sndg_value(1, getParmIndex("PRES")), 978.0f);
    EXPECT_EQ(sndg_value(1, getParmIndex("HGHT")), c.elevation);
    if (c.says)
      EXPECT_EQ(status_text(), c.says);
    else
      EXPECT_EQ(status_text().find("elevation"), std::string::npos) << status_text();
  }
}

// The parameter is the screen depth; the loading tests run at 24 bits only.
INSTANTIATE_TEST_SUITE_P(Depths, Loading, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& i) { return "Depth" + std::to_string(i.param); });

}  // namespace
}  // namespace broma
