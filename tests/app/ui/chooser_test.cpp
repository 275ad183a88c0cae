// The data chooser end to end on sounding files made with the DM writer:
// its widgets, the data types and their times, the time and station picks
// that end in a load, the zoom buttons, the file dialogs and the archive
// load. The station map is watched at the device layer.
#include "ui_fixture.h"
// Xlib after gtest.
#include <X11/Xutil.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <array>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/sounding.h"
#include "app/input/datatype.h"
#include "app/input/history.h"
#include "app/input/model_sounding.h"
#include "app/input/bulletin.h"
#include "app/input/text_sounding.h"
#include "app/ui/chooser.h"
#include "app/state/display_state.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/state/raob_title.h"
#include "app/ui/startup.h"
#include "app/ui/station_map.h"
#include "app/ui/surface_entry.h"
#include "app/ui/xm_text.h"
#include "common/field.h"
#include "common/strformat.h"
#include "common/workdir.h"
#include "diaglib/dg/dg.h"
#include "driver/active/xw/xw.h"
#include "plot/access/records.h"
#include "plot/transform/gtrans.h"
#include "support/dm_writer.h"
#include "support/hrecorder.h"
#include "support/model_grids.h"
#include "support/sn_convert.h"
#include "support/xpointer.h"

namespace broma {
namespace {

// What reached the map's device: "map" for each map drawn (its short
// title), "marks n colour c" for each run of station marks (the outlines,
// colour 8, left out).
std::vector<std::string> summary(const test::HRecorder& rec, int colour) {
  std::vector<std::string> out;
  int run = 0;
  const auto end_run = [&] {
    if (run > 0) out.push_back("marks " + std::to_string(run) + " colour " + std::to_string(colour));
    run = 0;
  };
  for (const HCall& c : rec.calls()) {
    if (c.entry == "hmesg") {
      end_run();
      out.push_back("map");
    } else if (c.entry == "hscolr" && static_cast<int>(c.args[0]) != colour) {
      end_run();
      colour = static_cast<int>(c.args[0]);
    } else if (c.entry == "hline" && colour != 8) {
      ++run;
    }
  }
  end_run();
  return out;
}

class Chooser : public test::MainWindowTest {
 protected:
  void SetUp() override {
    test::MainWindowTest::SetUp();
    if (IsSkipped()) return;
    // Marks in the engine's records that only its start-up clears.
    _dgstck.itop = 7;
    _dgovec.ornang = 1.0f;
    std::filesystem::create_directory(td.file("files"));
    ASSERT_TRUE(write_sounding_files());
    std::ofstream(td.file("virdelconf")) << "# name | file | type | pattern\n"
                                         << "Observed|" << obs << "|VIRDEL_OBS|" << td.file("files/*.snd") << "\n"
                                         << "Forecast|" << pfc << "|VIRDEL_PFC|\n"
                                         << "Nofile| |VIRDEL_OBS|\n"
                                         << "Model|" << td.file("model.grd") << "|VIRDEL_MDL|\n";
    ASSERT_EQ(readconfigfile(), CONFIG_READ);
    ASSERT_EQ(ndatatypes, 4);
  }

  // obs.snd: the real 2011 sounding as XYZ (72357) and as a station known
  // only by its number (74560) at 110522/1200, and XYZ alone at 110523/0000;
  // pfc.snd: XYZ at 110601/0600.
  bool write_sounding_files() {
    const std::string text = td.file("XYZ_2011052212.txt");
    std::filesystem::copy_file(test::data_path("soundings/OUN_2011052212.txt"), text);
    test::SnReport xyz;
    std::string error;
    if (!test::sn_read_text(text, xyz, error)) return false;
    test::SnReport number = xyz, later = xyz, forecast = xyz;
    number.stid = "";
    later.day = 23;
    later.hour = 0;
    forecast.month = 6;
    forecast.day = 1;
    forecast.hour = 6;
    const std::vector<test::SnStation> stations = {{"XYZ", 72357, 35.18f, -97.44f, 345, "OK", "US"},
                                                   {"", 74560, 40.15f, -89.33f, 178, "IL", "US"}};
    return test::dm_build(test::sn_file_desc({xyz, number, later}, stations, 11)).save(obs) &&
           test::dm_build(test::sn_file_desc({forecast}, {stations[0]}, 11)).save(pfc);
  }

  DataTypeConfig& dt() { return *curdatatype_ptr; }

  // Shows the chooser for a data type; what it wrote to standard error.
  std::string show(int index) {
    std::string err;
    test::capture_stdout([&] { err = test::capture_stderr([&] { showdatachooser(index); }); });
    return err;
  }
  // Picks the time at a 1-based list position as the pointer would.
  std::string pick_time(int position) {
    std::string err;
    test::capture_stdout(
        [&] { err = test::capture_stderr([&] { XmListSelectPos(chooser_timelist, position, True); }); });
    return err;
  }
  std::string pick_station(int index) {
    std::string err;
    test::capture_stdout([&] { err = test::capture_stderr([&] { sta_select_cb(index); }); });
    return err;
  }
  static void activate(Widget w) {
    ASSERT_NE(w, nullptr);
    test::capture_stdout([&] { XtCallCallbacks(w, XmNactivateCallback, nullptr); });
  }

  static std::vector<std::string> list_items() {
    XmStringTable items = nullptr;
    int n = 0;
    XtVaGetValues(chooser_timelist, XmNitems, &items, XmNitemCount, &n, nullptr);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(text_of(items[i]).value_or("<none>"));
    return out;
  }
  static std::string field_text() {
    char* c = XmTextFieldGetString(chooser_text);
    std::string s = c ? c : "";
    XtFree(c);
    return s;
  }
  // The message of the error dialog under parent, which is then closed;
  // empty when there is none.
  static std::string take_error(Widget parent) {
    Widget box = parent ? XtNameToWidget(parent, "*error") : nullptr;
    if (!box) return "";
    XmString s = nullptr;
    XtVaGetValues(box, XmNmessageString, &s, nullptr);
    const std::string text = text_of(s).value_or("");
    XmStringFree(s);
    dialog_delete(box);
    return text;
  }
  // The error box made directly under the main window, if any.
  static Widget shell_error() { return XtNameToWidget(toplevel, "error_popup"); }
  std::string status_text() const { return label_of(find("status_text")); }

  std::vector<std::string> map_calls() const { return summary(rec, colour_at_clear); }
  // Forgets what was recorded; the colour set stays known.
  void clear() {
    rec.clear();
    colour_at_clear = devset.lcolr;
  }
  // The zoom's box dragged with the pointer on the map.
  void drag_during_zoom(std::function<void()> zoom, float lat0, float lon0, float lat1, float lon1) {
    std::array<float, 2> lat = {lat0, lat1}, lon = {lon0, lon1}, x{}, y{};
    int ir = 0;
    gtrans("M", "D", 2, lat, lon, x, y, ir);
    ASSERT_EQ(ir, 0);
    test::XPointer user;
    ASSERT_TRUE(user.ok());
    const auto hook = test::DuringRequest::at_start([&] {
      user.drag(static_cast<int>(x[0]), static_cast<int>(y[0]), static_cast<int>(x[1]), static_cast<int>(y[1]));
    });
    zoom();
  }

  std::string obs = td.file("obs.snd"), pfc = td.file("pfc.snd");
  test::ScopedEnv maps{"ZAVMAPS", td.path()};  // no outline file: the map is drawn all the same
  test::HRecorder rec;
  int colour_at_clear = -1;
};

TEST_P(Chooser, WidgetsByNameAndTheMapWindowSetUp) {
  show(0);
  ASSERT_NE(chooser_dialog, nullptr);
  EXPECT_TRUE(XtIsManaged(chooser_dialog));
  for (const char* name : {"chooser", "dataform", "datarowcol", "opt_menu", "dataoptions", "datafile", "Change File",
                           "workform", "mapform", "datastations", "datamap", "zoomrc", "Zoom", "Un-Zoom", "Cancel",
                           "timerc", "datatime", "datatimes", "Update Times", "visform", "Keep visible on load",
                           "Lock station"})
    EXPECT_NE(find(name), nullptr) << name;
  XmString title = nullptr;
  XtVaGetValues(chooser_dialog, XmNdialogTitle, &title, nullptr);
  EXPECT_EQ(text_of(title).value_or(""), "VIRDEL: Data Selection");
  XmStringFree(title);
  EXPECT_EQ(label_of(find("datastations")), "Available Stations");
  EXPECT_EQ(label_of(find("dataoptions")), "Data:");

  // One entry per data type, in configuration order.
  WidgetList entries = nullptr;
  Cardinal n = 0;
  XtVaGetValues(option_menu, XmNchildren, &entries, XmNnumChildren, &n, nullptr);
  std::vector<std::string> labels;
  for (Cardinal i = 0; i < n; ++i) labels.push_back(label_of(entries[i]));
  EXPECT_EQ(labels, (std::vector<std::string>{"Observed", "Forecast", "Nofile", "Model"}));

  Widget map = find("datamap");
  Dimension w = 0, h = 0;
  XtVaGetValues(map, XmNwidth, &w, XmNheight, &h, nullptr);
  EXPECT_EQ(w, 900);
  EXPECT_EQ(h, 750);
  EXPECT_TRUE(XtWindow(map));
  EXPECT_EQ(zavwindow[static_cast<std::size_t>(current_window)].name.view(), "maptop");
  EXPECT_EQ(zavwindow[static_cast<std::size_t>(current_window)].window, XtWindow(map));
  EXPECT_EQ(plotData.enabled, 1);
  // The map window is set up once the map has its window, then the map is
  // drawn without stations.
  EXPECT_EQ(_dgstck.itop, -1);
  EXPECT_EQ(_dgovec.ornang, RMISSD);
  EXPECT_EQ(map_calls(), (std::vector<std::string>{"map"}));
  EXPECT_EQ(map_info[0].name.view(), "US");
  EXPECT_EQ(map_info[0].proj.view(), "STR/90;-105;0/nm");
  EXPECT_EQ(map_info[0].garea.view(), "13.10;-124.6;43.10;-46.70");

  // Cancel hides it; Load, Current Data shows the same chooser again.
  Widget chooser = chooser_dialog;
  activate(find("Cancel"));
  EXPECT_FALSE(XtIsManaged(chooser_dialog));
  clear();
  _dgstck.itop = 3;
  test::capture_stdout([&] { load_cb(toplevel, reinterpret_cast<XtPointer>(std::intptr_t{0}), nullptr); });
  EXPECT_EQ(chooser_dialog, chooser);
  EXPECT_TRUE(XtIsManaged(chooser_dialog));
  EXPECT_TRUE(map_calls().empty());  // -1: not built again, nothing re-read
  EXPECT_EQ(_dgstck.itop, 3);  // the engine is not started again

  XmToggleButtonSetState(find("Keep visible on load"), True, True);
  XmToggleButtonSetState(find("Lock station"), True, True);
  EXPECT_EQ(set_chooser_visible, 1);
  EXPECT_EQ(set_singlestn_mode, 1);
}

TEST_P(Chooser, PickingADataTypeShowsItsFileAndTimes) {
  show(0);
  EXPECT_EQ(field_text(), obs);
  EXPECT_EQ(list_items(), (std::vector<std::string>{"110522/1200", "110523/0000"}));
  EXPECT_EQ(dt().ntimes, 2);
  EXPECT_EQ(dt().timelist[1].view(), "110523/0000");
  EXPECT_EQ(sounding_type, VIRDEL_OBS);

  activate(XtNameToWidget(option_menu, "Forecast"));
  EXPECT_EQ(curdatatype_ptr, &datatype[1]);
  EXPECT_EQ(field_text(), pfc);
  EXPECT_EQ(list_items(), (std::vector<std::string>{"110601/0600"}));
  EXPECT_EQ(sounding_type, VIRDEL_PFC);
  EXPECT_EQ(prevsounding_type, VIRDEL_OBS);

  // No file of its own: the file and times shown stay, the map is drawn
  // without stations.
  clear();
  activate(XtNameToWidget(option_menu, "Nofile"));
  EXPECT_EQ(curdatatype_ptr, &datatype[2]);
  EXPECT_EQ(field_text(), pfc);
  EXPECT_EQ(list_items(), (std::vector<std::string>{"110601/0600"}));
  EXPECT_EQ(dt().ntimes, 0);
  EXPECT_EQ(sounding_type, VIRDEL_OBS);
  EXPECT_EQ(map_calls(), (std::vector<std::string>{"map"}));

  // A typed file that cannot be read lists no times.
  const std::string missing = td.file("missing.snd");
  XmTextFieldSetString(chooser_text, const_cast<char*>(missing.c_str()));
  std::string err;
  test::capture_stdout([&] { err = test::capture_stderr([&] { get_datafile_text(chooser_text, nullptr, nullptr); }); });
  EXPECT_EQ(err, "Bad file: " + missing + "\n");
  EXPECT_TRUE(list_items().empty());
  EXPECT_EQ(dt().datafile.view(), missing);
  // A readable one does.
  XmTextFieldSetString(chooser_text, const_cast<char*>(obs.c_str()));
  test::capture_stdout([&] { get_datafile_text(chooser_text, nullptr, nullptr); });
  EXPECT_EQ(list_items().size(), 2u);
  EXPECT_TRUE(dt().seltime.empty());  // the selected time is left alone

  // A name longer than the data type's field is not cut to another file.
  const std::string longname = td.file(std::string(300, 'a'));
  XmTextFieldSetString(chooser_text, const_cast<char*>(longname.c_str()));
  test::capture_stdout([&] { err = test::capture_stderr([&] { get_datafile_text(chooser_text, nullptr, nullptr); }); });
  EXPECT_EQ(err, "Bad file: " + longname + "\n");
  EXPECT_EQ(dt().datafile.view(), obs);
  EXPECT_TRUE(list_items().empty());
}

TEST_P(Chooser, AModelDataTypeListsItsGridTimesAndPointsAndLoadsAPick) {
  // Before its grid file exists a model data type lists nothing.
  show(3);
  EXPECT_TRUE(list_items().empty());
  EXPECT_EQ(dt().ntimes, 0);

  // 250 forecast times, of which the reader gives 200.
  test::ModelGrid m;
  m.times.clear();
  for (int f = 0; f < 250; ++f) m.times.push_back(strformat("230101/0000F%03d", f));
  m.levels = {1000, 900, 800, 700, 500, 300, 200, 100};
  ASSERT_TRUE(test::write_model_grid(m, td.file("model.grd")));
  ASSERT_TRUE(test::write_station_table({{"BTW", 35.3f, -97.7f}, {"ONP", 35.0f, -98.5f}}, td.file("sfstns.tbl")));
  show(3);
  EXPECT_EQ(sounding_type, VIRDEL_MDL);
  ASSERT_EQ(dt().ntimes, 200);
  EXPECT_EQ(list_items().front(), "230101/0000F000");  // a grid time keeps 15 characters
  EXPECT_EQ(list_items().back(), "230101/0000F199");

  clear();
  pick_time(2);
  EXPECT_EQ(dt().seltime.view(), "230101/0000F001");
  ASSERT_EQ(stnList.count, 2);
  EXPECT_EQ(stnList.stations[0].text.view(), "BTW              ");
  EXPECT_FLOAT_EQ(stnList.stations[1].lat, 35.0f);
  EXPECT_FLOAT_EQ(stnList.stations[1].lon, -98.5f);
  EXPECT_EQ(map_calls(), (std::vector<std::string>{"map", "marks 2 colour 2"}));

  pick_station(0);
  ASSERT_EQ(history_size(&hist), 1) << status_text();
  const Sounding* s = getGlobalSounding();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->data_type, VIRDEL_MDL);
  EXPECT_EQ(s->nlev, 8);  // 965 mb lies above 1000: the profile starts there
  EXPECT_EQ(raobtitle.view(), " BTW   230101/0000F001 ");
  EXPECT_EQ(status_text(), "Successfully loaded  BTW   230101/0000F001 ");
  EXPECT_FALSE(XtIsManaged(chooser_dialog));
}

// With a model data type current, a latitude and longitude typed into the
// surface field loads the model's sounding at that point.
TEST_P(Chooser, ALatLonSurfaceEntryLoadsTheModelPoint) {
  ASSERT_TRUE(test::write_model_grid(test::ModelGrid{}, td.file("model.grd")));
  ASSERT_TRUE(test::write_station_table({{"BTW", 35.3f, -97.7f}}, td.file("sfstns.tbl")));
  show(3);
  pick_time(1);
  sta_id = "BTW";  // a pick before: the title names the point all the same
  struct Case {
    const char* text;
    const char* point;
  };
  for (const Case& c : {Case{"35.3;-97.7", "35.30;-97.70"}, Case{"36.5/-99", "36.50;-99.00"}}) {
    SCOPED_TRACE(c.text);
    const int before = history_size(&hist);
    test::capture_stderr([&] { test::capture_stdout([&] { surface_entry(c.text); }); });
    EXPECT_EQ(history_size(&hist), std::min(before + 1, 2));
    ASSERT_NE(globalsndg, nullptr);
    EXPECT_EQ(globalsndg->data_type, VIRDEL_MDL);
    EXPECT_EQ(dt().station.view(), c.point);
    EXPECT_EQ(raobtitle.view(), strformat(" %s   230101/0000 ", c.point));
    EXPECT_EQ(status_text(), strformat("Successfully loaded  %s   230101/0000 ", c.point));
  }
}

TEST_P(Chooser, APickedTimeListsItsStationsAndNeedsANewStation) {
  show(0);
  dt().station = "XYZ";  // a pick of the list before
  clear();
  pick_time(1);
  EXPECT_EQ(dt().seltime.view(), "110522/1200");
  EXPECT_EQ(dt().timeindex, 1);
  ASSERT_EQ(stnList.count, 2);
  EXPECT_EQ(stnList.stations[0].text.view(), "XYZ       72357  ");
  EXPECT_EQ(stnList.stations[1].text.view(), "          74560  ");
  EXPECT_FLOAT_EQ(stnList.stations[1].lat, 40.15f);
  EXPECT_FLOAT_EQ(stnList.stations[1].lon, -89.33f);
  EXPECT_EQ(map_calls(), (std::vector<std::string>{"map", "marks 2 colour 2"}));
  EXPECT_TRUE(dt().station.empty());
  EXPECT_EQ(history_size(&hist), 0);

  // The frame key then finds no station at any time.
  test::capture_stdout([] { EXPECT_EQ(AdvanceFrame(), LOAD_NOT_DRAWN); });
  EXPECT_EQ(history_size(&hist), 0);

  // Update Times forgets the time and draws the bare map again.
  clear();
  activate(find("Update Times"));
  EXPECT_TRUE(dt().seltime.empty());
  EXPECT_EQ(list_items().size(), 2u);
  EXPECT_EQ(map_calls(), (std::vector<std::string>{"map"}));
}

TEST_P(Chooser, LockStationLoadsOnTheTimePick) {
  show(0);
  XmToggleButtonSetState(find("Lock station"), True, True);
  ASSERT_EQ(set_singlestn_mode, 1);
  clear();
  pick_time(1);  // no station yet: nothing to load, nothing drawn
  EXPECT_EQ(status_text(), "Nothing loaded: no station picked");
  EXPECT_EQ(history_size(&hist), 0);
  EXPECT_TRUE(map_calls().empty());
  EXPECT_EQ(stnList.count, 0);
  EXPECT_TRUE(XtIsManaged(chooser_dialog));
  test::capture_stdout([] { EXPECT_EQ(load_sounding(VIRDEL_OBS), LOAD_NOT_DRAWN); });

  dt().station = "XYZ";
  pick_time(2);
  EXPECT_EQ(history_size(&hist), 1);
  EXPECT_EQ(raobtitle.view(), " XYZ   110523/0000 ");
  EXPECT_EQ(dt().station.view(), "XYZ");  // kept for the next time
  EXPECT_FALSE(XtIsManaged(chooser_dialog));  // a load hides it
}

TEST_P(Chooser, StationPicks) {
  show(0);
  pick_time(1);
  ASSERT_EQ(stnList.count, 2);

  for (int index : {2, -1}) {
    EXPECT_EQ(pick_station(index),
              "sta_select_cb: What the hell? Your index (" + std::to_string(index) + ") is too large!\n");
  }
  EXPECT_EQ(history_size(&hist), 0);
  EXPECT_TRUE(dt().station.empty());

  // A station named only by its number loads with its whole number.
  hodo_mode = kHodoNormal;
  pick_station(1);
  EXPECT_EQ(sta_id.view(), "74560");
  EXPECT_EQ(dt().station.view(), "74560");
  EXPECT_EQ(hodo_mode, kHodoMeanWind);
  EXPECT_EQ(history_size(&hist), 1);
  EXPECT_EQ(raobtitle.view(), " 74560   110522/1200 ");
  EXPECT_EQ(raobsavefilename.view(), "11052212.745");

  struct Case {
    const char* row;
    const char* sta_id;
    const char* station;
  };
  for (const Case& c : std::vector<Case>{{"XYZ       72357 ", "XYZ", "XYZ"},
                                         {"", "XYZ", "UNKNOWN"},  // no word: the identifier stays
                                         {"   ", "XYZ", "UNKNOWN"},
                                         {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"}}) {
    stnList.stations[0].text = c.row;
    hodo_mode = kHodoNormal;
    pick_station(0);
    EXPECT_EQ(sta_id.view(), c.sta_id) << c.row;
    EXPECT_EQ(dt().station.view(), c.station) << c.row;
    EXPECT_EQ(hodo_mode, kHodoMeanWind) << c.row;
  }
  EXPECT_EQ(status_text(), "Error loading ABCDEFGHIJKLMNO at 110522/1200 (-11): Station not in the sounding file");
  EXPECT_EQ(history_size(&hist), 2);
}

TEST_P(Chooser, ZoomAndUnZoom) {
  // Before any data type was shown: no map window to zoom on.
  std::string err;
  test::capture_stdout([&] { err = test::capture_stderr([] { zoommapwindow(nullptr, nullptr, nullptr); }); });
  EXPECT_TRUE(err.ends_with("Cannot zoom for this data type (999).\n")) << err;
  err = test::capture_stderr([] { unzoommapwindow(nullptr, nullptr, nullptr); });
  EXPECT_EQ(err, "Cannot unzoom for this data type (999).\n");
  EXPECT_EQ(mapBnd, (MapBounds{13.1f, 43.1f, -124.6f, -46.7f}));  // reset all the same

  show(0);
  pick_time(1);
  clear();
  drag_during_zoom([&] { activate(find("Zoom")); }, 30, -100, 40, -90);
  EXPECT_NEAR(mapBnd[0], 30, 0.5f);
  EXPECT_NEAR(mapBnd[1], 40, 0.5f);
  EXPECT_NEAR(mapBnd[2], -100, 0.5f);
  EXPECT_NEAR(mapBnd[3], -90, 0.5f);
  // The zoom, then the stations again.
  EXPECT_EQ(map_calls(), (std::vector<std::string>{"map", "map", "marks 1 colour 2"}));  // one inside
  EXPECT_EQ(stnList.count, 2);

  dt().station = "XYZ";
  clear();
  activate(find("Un-Zoom"));
  EXPECT_EQ(mapBnd, (MapBounds{13.1f, 43.1f, -124.6f, -46.7f}));
  EXPECT_EQ(map_info[0].garea.view(), "13.10;-124.6;43.10;-46.70");
  EXPECT_EQ(map_calls(), (std::vector<std::string>{"map", "marks 2 colour 2"}));
  EXPECT_TRUE(dt().station.empty());
}

TEST_P(Chooser, FileDialogs) {
  show(0);
  activate(find("Change File"));
  ASSERT_NE(load_dialog, nullptr);
  EXPECT_TRUE(XtIsManaged(load_dialog));
  EXPECT_FALSE(XtIsManaged(XmFileSelectionBoxGetChild(load_dialog, XmDIALOG_HELP_BUTTON)));
  XmString dir = nullptr, pattern = nullptr;
  XtVaGetValues(load_dialog, XmNdirectory, &dir, XmNpattern, &pattern, nullptr);
  EXPECT_EQ(text_of(dir).value_or(""), td.file("files/"));
  EXPECT_EQ(text_of(pattern).value_or(""), "*.snd");
  XmStringFree(dir);
  XmStringFree(pattern);

  struct Case {
    const char* value;  // null: no file in the call data
    const char* dir;
    const char* pattern;
    const char* error;
    std::string filepattern;
  };
  const std::string files = td.file("files/");
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr, "No file specified!", ""},
      {"dir/", nullptr, nullptr, "No file specified!", ""},
      {"obs", files.c_str(), "*.snd", "", files + "*.snd"},
      {"obs", nullptr, "*.snd", "", "*.snd"},
      {"obs", files.c_str(), nullptr, "", files},
      {"obs", nullptr, nullptr, "", "*"},
  };
  for (const Case& c : cases) {
    dt().filepattern = "before";
    dt().ntimes = 0;
    const std::string value = c.value && std::string(c.value) == "obs" ? obs : (c.value ? c.value : "");
    XmText v(value), d(c.dir ? c.dir : ""), p(c.pattern ? c.pattern : "");
    XmFileSelectionBoxCallbackStruct cbs{};
    cbs.reason = XmCR_OK;
    cbs.value = c.value ? static_cast<XmString>(v) : nullptr;
    cbs.dir = c.dir ? static_cast<XmString>(d) : nullptr;
    cbs.pattern = c.pattern ? static_cast<XmString>(p) : nullptr;
    clear();
    test::capture_stdout([&] { get_datafile(load_dialog, nullptr, &cbs); });
    EXPECT_EQ(take_error(load_dialog), c.error) << value;
    if (*c.error) {
      EXPECT_EQ(dt().filepattern.view(), "before") << value;
      continue;
    }
    EXPECT_EQ(dt().filepattern.view(), c.filepattern) << value;
    EXPECT_EQ(dt().datafile.view(), obs);
    EXPECT_EQ(field_text(), obs);
    EXPECT_EQ(dt().ntimes, 2);
    EXPECT_EQ(map_calls(), (std::vector<std::string>{"map"}));
  }
}

// The pixels of a drawable of the main window's size.
std::vector<unsigned long> pixels_of(Drawable d) {
  Display* dpy = XtDisplay(draw_reg);
  XSync(dpy, False);
  XWindowAttributes a{};
  XGetWindowAttributes(dpy, XtWindow(draw_reg), &a);
  XImage* img = XGetImage(dpy, d, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  std::vector<unsigned long> px;
  if (!img) return px;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) px.push_back(XGetPixel(img, x, y));
  XDestroyImage(img);
  return px;
}

TEST_P(Chooser, ArchiveLoad) {
  // A sounding loaded from the chooser, then saved as an archive.
  setconfigdatapointer(0);
  dt().seltime = "110522/1200";
  dt().station = "XYZ";
  test::capture_stdout([] { ASSERT_EQ(load_sounding(VIRDEL_OBS), 0); });
  const std::string archive = td.file("saved.txt");
  const std::string title = " XYZ   110522/1200 ";
  ASSERT_EQ(write_file2(archive), 0);
  std::string text = test::slurp(archive);
  text.replace(text.find(title), title.size(), " ARCHIVED SOUNDING");
  std::ofstream(archive) << text;
  const short levels = numlvl;

  test::capture_stdout([] { load_cb(toplevel, reinterpret_cast<XtPointer>(std::intptr_t{1}), nullptr); });
  ASSERT_NE(load_broma, nullptr);
  XtUnmanageChild(load_broma);  // off the main window, whose pixels are read
  const auto choose = [&](const char* value) {
    XmText v(value ? value : "");
    XmFileSelectionBoxCallbackStruct cbs{};
    cbs.reason = XmCR_OK;
    cbs.value = value ? static_cast<XmString>(v) : nullptr;
    hodo_mode = kHodoNormal;
    test::capture_stdout([&] { broma_load(load_broma, nullptr, &cbs); });
  };

  // The window is cleared so the new drawing must be copied to it; with the
  // winter panel on the left the page drawn (5) does not copy it itself.
  Display* dpy = XtDisplay(draw_reg);
  XClearWindow(dpy, XtWindow(draw_reg));
  display_mode_left = kPanelWinter;
  choose(archive.c_str());
  EXPECT_EQ(pagenum, 5);
  EXPECT_EQ(take_error(shell_error()), "");
  EXPECT_EQ(status_text(), "Successfully loaded  ARCHIVED SOUNDING");
  EXPECT_EQ(hodo_mode, kHodoMeanWind);
  EXPECT_EQ(config.sndgfile.view(), archive);
  EXPECT_EQ(history_size(&hist), 2);
  EXPECT_EQ(globalsndg->stid.view(), "ARCH");
  EXPECT_EQ(numlvl, levels);
  EXPECT_EQ(raobtitle.view(), " ARCHIVED SOUNDING");
  EXPECT_EQ(raob_type.view(), "ARCH");
  EXPECT_EQ(raobtitle2.view(), title);
  EXPECT_EQ(raob_type2.view(), "Observed");
  // The decoder's file is a work file, not one in the user's directory.
  EXPECT_FALSE(std::filesystem::exists(td.file("DECDDROB")));
  const std::string decoder = test::slurp(work_path(kDecoderFile));
  EXPECT_NE(decoder.find("%RAW%"), std::string::npos);
  EXPECT_NE(decoder.find("ARCHIVED SOUNDING"), std::string::npos);
  const std::vector<unsigned long> drawn = pixels_of(main_canvas()->pixmap());
  EXPECT_TRUE(pixels_of(XtWindow(draw_reg)) == drawn) << "the drawing did not reach the window";

  // A file that cannot be read changes nothing but the hodograph mode.
  std::filesystem::remove(work_path(kDecoderFile));
  const Sounding* before = globalsndg;
  const std::string missing = td.file("nope.txt");
  choose(missing.c_str());
  EXPECT_EQ(take_error(shell_error()), "Error reading file " + missing);
  EXPECT_EQ(status_text(), "Error reading file " + missing);
  EXPECT_EQ(hodo_mode, kHodoMeanWind);
  EXPECT_EQ(config.sndgfile.view(), archive);
  EXPECT_EQ(globalsndg, before);
  EXPECT_EQ(raobtitle.view(), " ARCHIVED SOUNDING");
  EXPECT_EQ(raob_type.view(), "ARCH");
  EXPECT_EQ(raobtitle2.view(), title);
  EXPECT_FALSE(std::filesystem::exists(work_path(kDecoderFile)));
  EXPECT_TRUE(pixels_of(main_canvas()->pixmap()) == drawn);

  // No file, or a directory. The messages go under the main window: the
  // file dialog hides itself after OK.
  choose(nullptr);
  EXPECT_EQ(take_error(shell_error()), "No file specified!");
  choose((td.path() + "/").c_str());
  EXPECT_EQ(take_error(shell_error()), "No file specified!");
  EXPECT_EQ(hodo_mode, kHodoMeanWind);
  EXPECT_EQ(config.sndgfile.view(), archive);
}

TEST_P(Chooser, AFileWithoutTimesSaysWhyOnTheStatusLine) {
  show(0);
  settle();
  struct Case {
    const char* name;
    const char* contents;  // null: no file
    const char* words;
  };
  for (const Case& c : {Case{"empty.snd", "", "Cannot open sounding file"},
                        Case{"notes.snd", "no sounding here\n", "Cannot open sounding file"},
                        Case{"absent.snd", nullptr, "Cannot open sounding file"}}) {
    SCOPED_TRACE(c.name);
    const std::string path = c.contents ? td.write(c.name, c.contents) : td.file(c.name);
    click(chooser_text);
    XmTextFieldSetString(chooser_text, const_cast<char*>(""));
    std::string err;
    test::capture_stderr([&] { type(path + "\r"); });
    EXPECT_TRUE(list_items().empty());
    EXPECT_EQ(status_text(), "Bad file: " + path + ": " + c.words);
  }
}

// A bulletin through the archive dialog says what it loaded, and so does
// every later load and data-type switch: no line of an earlier one stays.
TEST_P(Chooser, EveryLoadAndTypeSwitchWritesItsOwnStatusLine) {
  setconfigdatapointer(0);
  dt().seltime = "110522/1200";
  dt().station = "XYZ";
  test::capture_stdout([] { ASSERT_EQ(load_sounding(VIRDEL_OBS), 0); });
  ASSERT_EQ(status_text(), "Successfully loaded  XYZ   110522/1200 ");
  const std::string bulletin = td.file("JA201312.OUN");
  std::filesystem::copy_file(test::data_path("bulletins/JA201312.OUN"), bulletin);
  XmText v(bulletin);
  XmFileSelectionBoxCallbackStruct cbs{};
  cbs.reason = XmCR_OK;
  cbs.value = static_cast<XmString>(v);
  test::capture_stdout([&] { broma_load(toplevel, nullptr, &cbs); });
  ASSERT_EQ(take_error(shell_error()), "");
  EXPECT_EQ(status_text(), "Successfully loaded " + raobtitle.str());
  EXPECT_NE(raobtitle.view().find("20 JAN 13"), std::string_view::npos) << raobtitle.view();

  // A failed load, then each data type says its own line.
  dt().seltime = "990101/0000";
  test::capture_stdout([] { test::capture_stderr([] { load_sounding(VIRDEL_OBS); }); });
  ASSERT_EQ(status_text(), "Error loading XYZ at 990101/0000 (-12): Time not in the sounding file");
  show(1);
  EXPECT_EQ(status_text(), "Forecast: 1 times in " + pfc);
  show(2);
  EXPECT_EQ(status_text(), "Nofile: no data file");
  show(0);
  EXPECT_EQ(status_text(), "Observed: 2 times in " + obs);
}

// A model data type whose file is no grid file says so as an observed
// type does for a file that is no sounding file.
TEST_P(Chooser, AModelFileThatIsNoGridFileIsABadFile) {
  const std::string grid = td.file("model.grd");
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"a sounding file", [&] { std::filesystem::copy_file(obs, grid); }},
      {"a text file", [&] { td.write("model.grd", "no grids here\n"); }},
      {"no file", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(grid);
    c.make();
    const std::string err = show(3);
    EXPECT_EQ(err, "Bad file: " + grid + "\n");
    EXPECT_TRUE(list_items().empty());
    EXPECT_EQ(dt().ntimes, 0);
    EXPECT_EQ(status_text(), "Bad file: " + grid + ": Cannot open grid file");
  }
}

TEST_P(Chooser, AFailedLoadSaysWhyInWords) {
  setconfigdatapointer(0);
  dt().seltime = "110522/1200";
  struct Case {
    const char* typed;  // a station typed into the surface field
    std::string status;
  };
  for (const Case& c : {Case{"abc", "Error loading ABC at 110522/1200 (-11): Station not in the sounding file"},
                        Case{"xyz", "Successfully loaded  XYZ   110522/1200 "}}) {
    SCOPED_TRACE(c.typed);
    Widget field = XtNameToWidget(find("input_form"), "modifybox");
    click(field);
    XmTextFieldSetString(field, const_cast<char*>(""));
    test::capture_stderr([&] { type(std::string(c.typed) + "\r"); });
    EXPECT_EQ(status_text(), c.status);
  }
  // A time the file lacks.
  dt().seltime = "990101/0000";
  test::capture_stdout([] { test::capture_stderr([] { load_sounding(VIRDEL_OBS); }); });
  EXPECT_EQ(status_text(), "Error loading XYZ at 990101/0000 (-12): Time not in the sounding file");
}

TEST_P(Chooser, SwapNamesTheSoundingShown) {
  setconfigdatapointer(0);
  dt().station = "XYZ";
  for (const char* t : {"110522/1200", "110523/0000"}) {
    dt().seltime = t;
    test::capture_stdout([] { ASSERT_EQ(load_sounding(VIRDEL_OBS), 0); });
  }
  EXPECT_EQ(status_text(), "Successfully loaded  XYZ   110523/0000 ");
  for (const char* now : {" XYZ   110522/1200 ", " XYZ   110523/0000 "}) {
    click(find("Swap"));
    EXPECT_EQ(raobtitle.view(), now);
    EXPECT_EQ(status_text(), std::string("Swapped to ") + now);
  }
}

// A shell the server shows.
bool viewable(Widget w) {
  XSync(XtDisplay(w), False);
  XWindowAttributes a{};
  return XtWindow(w) && XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) && a.map_state == IsViewable;
}

TEST_P(Chooser, TheArchiveDialogThroughThePointer) {
  const auto open_file = [&](const std::string& path) {
    test::capture_stdout([] { load_cb(toplevel, reinterpret_cast<XtPointer>(std::intptr_t{1}), nullptr); });
    settle();
    XmTextSetString(XmFileSelectionBoxGetChild(load_broma, XmDIALOG_TEXT), const_cast<char*>(path.c_str()));
    click(XmFileSelectionBoxGetChild(load_broma, XmDIALOG_OK_BUTTON));
  };
  // A file that is no sounding: the message shows, and OK takes it away.
  open_file(td.write("notes.txt", "no sounding here\n"));
  EXPECT_FALSE(viewable(XtParent(load_broma)));
  Widget shell = XtNameToWidget(toplevel, "error_popup");
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(viewable(shell));
  Widget box = XtNameToWidget(shell, "error");
  XmString m = nullptr;
  XtVaGetValues(box, XmNmessageString, &m, nullptr);
  EXPECT_EQ(text_of(m).value_or(""), "Error reading file " + td.file("notes.txt"));
  XmStringFree(m);
  click(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
  EXPECT_EQ(XtNameToWidget(toplevel, "error_popup"), nullptr);

  // An archive whose title line carries a control character and ends in
  // CR LF: the title drawn has neither.
  setconfigdatapointer(0);
  dt().seltime = "110522/1200";
  dt().station = "XYZ";
  test::capture_stdout([] { ASSERT_EQ(load_sounding(VIRDEL_OBS), 0); });
  const std::string archive = td.file("saved.txt");
  ASSERT_EQ(write_file2(archive), 0);
  std::string text = test::slurp(archive);
  const std::string title = " XYZ   110522/1200 ";
  text.replace(text.find(title + "\n"), title.size() + 1, " XYZ   110522/\0011200\r\n");
  std::ofstream(archive, std::ios::binary) << text;
  std::filesystem::remove(work_path(kDecoderFile));
  open_file(archive);
  EXPECT_EQ(XtNameToWidget(toplevel, "error_popup"), nullptr);
  EXPECT_EQ(raobtitle.view(), " XYZ   110522/1200");
  // The decoder's file went to the work directory, not where the user is.
  EXPECT_TRUE(std::filesystem::exists(work_path(kDecoderFile)));
  EXPECT_FALSE(std::filesystem::exists(td.file("DECDDROB")));
}

INSTANTIATE_TEST_SUITE_P(Depths, Chooser, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& i) { return "Depth" + std::to_string(i.param); });

}  // namespace
}  // namespace broma
