// The data chooser: its dialog built widget by widget, the data type's file
// and its times, the stations of a time on the map with the pick and the
// zoom, and the load the pick ends in.
#include "app/ui/chooser.h"

#include <Xm/BulletinB.h>
#include <Xm/DrawingA.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/input/datatype.h"
#include "app/input/model_sounding.h"
#include "app/input/station_lists.h"
#include "app/render/draw.h"
#include "app/state/display_state.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/station_map.h"
#include "app/ui/xm_text.h"
#include "common/field.h"
#include "common/strformat.h"
#include "diaglib/dg/dg.h"
#include "plot/access/startup.h"
#include "zavlib/fl/fl.h"

namespace broma {

// Leads the user from a data type to its file, a time and a station, and ends in load_sounding.
// The widgets are built once, on the first showdatachooser, and their callbacks then work on the
// entry curdatatype_ptr points to, which holds the file, its times, the picked time and the
// station. A new file or type goes through list_times, which refills the time list. A picked time
// goes through Load_stationlist, which fills stnList and marks the map, and a picked station goes
// through sta_select_cb. With the station locked, a picked time loads at once and the station step
// is skipped.
Widget chooser_dialog = nullptr;
Widget chooser_text = nullptr;
Widget chooser_timelist = nullptr;
Widget option_menu = nullptr;
Widget load_dialog = nullptr;
int set_chooser_visible = 0;
int set_singlestn_mode = 0;
int sounding_type = kNoSoundingType;
int prevsounding_type = kNoSoundingType;
StnList stnList;

namespace {

// Used twice: as the size the map is created with and, for the width, to centre the title over it.
// The time list later takes its height from the map widget itself.
constexpr Dimension kMapWidth = 900;
constexpr Dimension kMapHeight = 750;
// Characters kept of a time of a sounding file and of a grid file.
constexpr std::size_t kFileTimeChars = 11;
constexpr std::size_t kGridTimeChars = 15;
// Only the threshold for the message in limit_time_count. The real limit on the list is
// kTimeListSize or the caller's room, whichever is smaller.
constexpr int kTimeCountSane = 1000;
constexpr std::size_t kReaderTimeChars = 16;
constexpr std::size_t kReaderStationChars = 18;

// ---- Widgets ----------------------------------------------------------------

XtPointer index_data(int i) { return reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(i)); }

// The text is copied into a std::string first because a string_view need not end in a null, which
// Motif requires. A null field is skipped, so callers may run before the dialog is built.
void set_field_text(Widget field, std::string_view text) {
  if (field) XmTextFieldSetString(field, const_cast<char*>(std::string(text).c_str()));
}

// Unmanaging the child of a dialog shell takes the shell off the screen but keeps the widget, so
// load_datafile can show the same file dialog again.
void hide_cb(Widget w, XtPointer, XtPointer) { XtUnmanageChild(w); }

// Needs a non-null toplevel as parent; showdatachooser checks that before it calls build_chooser.
Widget make_dialog() {
  XmText title("VIRDEL: Data Selection");
  Arg a[1];
  XtSetArg(a[0], XmNdialogTitle, static_cast<XmString>(title));
  return XmCreateBulletinBoardDialog(toplevel, const_cast<char*>("chooser"), a, 1);
}

// One entry per configured data type, in configuration order.
void make_type_menu(Widget row) {
  option_menu = XmCreatePulldownMenu(row, const_cast<char*>("opt_menu"), nullptr, 0);
  for (int i = 0; i < ndatatypes; ++i) {
    const DataTypeConfig& dt = datatype[static_cast<std::size_t>(i)];
    XmText label(dt.label.view());
    Widget b = XtVaCreateManagedWidget(dt.label.c_str(), xmPushButtonGadgetClass, option_menu, XmNlabelString,
                                       static_cast<XmString>(label), nullptr);
    // The client data is the entry's typeindex, not its position in the menu. It reaches
    // showdatachooser as the index to make current.
    XtAddCallback(b, XmNactivateCallback, datatypechange, index_data(dt.typeindex));
  }
  XmText data("Data:");
  Arg a[2];
  XtSetArg(a[0], XmNlabelString, static_cast<XmString>(data));
  XtSetArg(a[1], XmNsubMenuId, option_menu);
  // The pulldown has to exist before this call, since the option menu is tied to it through
  // XmNsubMenuId. The Motif create functions return unmanaged widgets, hence the XtManageChild.
  XtManageChild(XmCreateOptionMenu(row, const_cast<char*>("dataoptions"), a, 2));
}

Widget make_data_row(Widget form) {
  Widget row = XtVaCreateManagedWidget("datarowcol", xmRowColumnWidgetClass, form, XmNorientation, XmHORIZONTAL,
                                       XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                       XmNtopAttachment, XmATTACH_FORM, nullptr);
  make_type_menu(row);
  // Pressing Enter in this field and picking in the "Change File" dialog are two ways to the same
  // end: both callbacks hand the name to take_datafile.
  chooser_text = XtVaCreateManagedWidget("datafile", xmTextFieldWidgetClass, row, XmNcolumns, 35, nullptr);
  XtAddCallback(chooser_text, XmNactivateCallback, get_datafile_text, nullptr);
  Widget change = XtVaCreateManagedWidget("Change File", xmPushButtonWidgetClass, row, nullptr);
  XtAddCallback(change, XmNactivateCallback, load_datafile, nullptr);
  return row;
}

Widget push_button(Widget parent, const char* name, XtCallbackProc action, XtPointer client) {
  Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, nullptr);
  XtAddCallback(b, XmNactivateCallback, action, client);
  return b;
}

// "mapform": the title centred over the map, the map, the zoom buttons.
Widget make_map_column(Widget workform, Widget& map) {
  Widget mapform = XtVaCreateManagedWidget("mapform", xmFormWidgetClass, workform, XmNtopAttachment, XmATTACH_FORM,
                                           XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                           XmNfractionBase, 100, nullptr);
  XmText available("Available Stations");
  Widget title = XtVaCreateManagedWidget("datastations", xmLabelWidgetClass, mapform, XmNlabelString,
                                         static_cast<XmString>(available), XmNtopAttachment, XmATTACH_FORM, nullptr);
  Dimension width = 0;
  XtVaGetValues(title, XmNwidth, &width, nullptr);
  // The label's width is known only after creation, so it is read back first. A title 140 pixels
  // wide gets x = (900 - 140) / 2 = 380.
  XtVaSetValues(title, XmNx, static_cast<Position>((static_cast<int>(kMapWidth) - static_cast<int>(width)) / 2),
                nullptr);
  map = XtVaCreateManagedWidget("datamap", xmDrawingAreaWidgetClass, mapform, XmNtopAttachment, XmATTACH_WIDGET,
                                XmNtopWidget, title, XmNrightAttachment, XmATTACH_FORM, XmNwidth, kMapWidth,
                                XmNheight, kMapHeight, XmNbackground, pixels[0], nullptr);
  XtAddCallback(map, XmNexposeCallback, mapw_exposeCb, nullptr);
  XtAddCallback(map, XmNresizeCallback, mapw_resizeCb, nullptr);
  plotData.enabled = 1;
  XtAddEventHandler(map, ButtonReleaseMask, False, mapw_pickstnCb, nullptr);
  // With the form's fraction base of 100, positions 30 and 70 keep the button row in the middle 40
  // percent of the form. The map must be created earlier because the row attaches to it and the
  // zoom buttons carry it as client data.
  Widget zoomrc = XtVaCreateManagedWidget(
      "zoomrc", xmRowColumnWidgetClass, mapform, XmNorientation, XmHORIZONTAL, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, map, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
      30, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 70, nullptr);
  push_button(zoomrc, "Zoom", zoommapwindow, map);
  push_button(zoomrc, "Un-Zoom", unzoommapwindow, map);
  push_button(zoomrc, "Cancel", cancel_chooser, nullptr);
  return mapform;
}

// "timerc": the times beside the map, as tall as it.
void make_time_column(Widget workform, Widget mapform, Widget map) {
  Widget timerc = XtVaCreateManagedWidget("timerc", xmRowColumnWidgetClass, workform, XmNtopAttachment,
                                          XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                          XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget,
                                          mapform, XmNentryAlignment, XmALIGNMENT_CENTER, nullptr);
  XmText times("Times");
  XtVaCreateManagedWidget("datatime", xmLabelWidgetClass, timerc, XmNlabelString, static_cast<XmString>(times),
                          nullptr);
  Dimension height = 0;
  XtVaGetValues(map, XmNheight, &height, nullptr);
  Arg a[2];
  // Browse selection keeps one time picked at a time. It belongs with the
  // XmNbrowseSelectionCallback added below; under another policy the list would report picks
  // through a different callback and timeselected would not run.
  XtSetArg(a[0], XmNselectionPolicy, XmBROWSE_SELECT);
  XtSetArg(a[1], XmNheight, height);
  // The returned widget is the list, not the scrolled window around it, so chooser_timelist can be
  // given straight to the XmList calls in configtimelist.
  chooser_timelist = XmCreateScrolledList(timerc, const_cast<char*>("datatimes"), a, 2);
  XtManageChild(chooser_timelist);
  XtAddCallback(chooser_timelist, XmNbrowseSelectionCallback, timeselected, nullptr);
  push_button(timerc, "Update Times", updatetimes, nullptr);
}

void make_toggles(Widget dataform, Widget workform) {
  Widget visform = XtVaCreateManagedWidget("visform", xmFormWidgetClass, dataform, XmNleftAttachment, XmATTACH_FORM,
                                           XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                           XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, workform, nullptr);
  Widget keep = XtVaCreateManagedWidget("Keep visible on load", xmToggleButtonWidgetClass, visform, nullptr);
  XtAddCallback(keep, XmNvalueChangedCallback, set_chooser_visibleCb, nullptr);
  Widget lock = XtVaCreateManagedWidget("Lock station", xmToggleButtonWidgetClass, visform, XmNleftAttachment,
                                        XmATTACH_WIDGET, XmNleftWidget, keep, nullptr);
  XtAddCallback(lock, XmNvalueChangedCallback, set_singlestn_modeCb, nullptr);
}

// The map window for the plotting package, once the map has its window.
void set_up_map_window(Widget map) {
  int iret = 0;
  mapw_rgstr(map);
  mmap_init_(iret);
  dg_intl_(iret);
  gslwin(kMapWindowName, iret);
  resetmapinfo(0);
}

void build_chooser() {
  chooser_dialog = make_dialog();
  Widget dataform = XtVaCreateManagedWidget("dataform", xmFormWidgetClass, chooser_dialog, XmNfractionBase, 100,
                                            XmNresizePolicy, XmRESIZE_NONE, nullptr);
  Widget row = make_data_row(dataform);
  Widget workform = XtVaCreateManagedWidget("workform", xmFormWidgetClass, dataform, XmNtopAttachment,
                                            XmATTACH_WIDGET, XmNtopWidget, row, XmNleftAttachment, XmATTACH_FORM,
                                            XmNrightAttachment, XmATTACH_FORM, nullptr);
  Widget map = nullptr;
  Widget mapform = make_map_column(workform, map);
  make_time_column(workform, mapform, map);
  make_toggles(dataform, workform);
  // Managing the dialog pops up its shell and gives the map a window. set_up_map_window needs that
  // window, so it has to come after this line.
  XtManageChild(chooser_dialog);
  set_up_map_window(map);
}

// ---- Lists ------------------------------------------------------------------

// A reader's count beyond reason is reported; the list takes what it has
// room for.
int limit_time_count(int n, std::size_t room) {
  if (n < 0 || n > kTimeCountSane) std::fprintf(stderr, "xwvid6: SOMETHING WRONG with ntimes = %d\n", n);
  if (n < 0) return 0;
  return std::min(n, static_cast<int>(std::min(room, static_cast<std::size_t>(kTimeListSize))));
}

// A file that lists no times: the terminal's line, and the reason in words
// on the status line, where the user looks.
void bad_file(std::string_view file, std::string_view group, int why) {
  std::fprintf(stderr, "Bad file: %.*s\n", static_cast<int>(file.size()), file.data());
  std::string says = "Bad file: " + std::string(file);
  if (const std::string words = status_words(group, why); !words.empty()) says += ": " + words;
  set_status_text(status, says);
}

// The file's name fits the data type's field, or the file is not read: a
// cut name could open another file.
bool fits_datafile(std::string_view file) { return file.size() < decltype(DataTypeConfig::datafile)::capacity(); }

// Decides whether the zoom buttons reload the stations, and which status line list_times writes. A
// type added here also needs a branch in read_times, or its files will list no times.
bool has_station_reader(int type) { return type == VIRDEL_OBS || type == VIRDEL_MDL || type == VIRDEL_PFC; }

// The times of file, the count in n; false (with the bad-file message)
// when the file gives none.
bool read_times(std::string_view file, std::span<FixedText<16>> times, int type, int& n) {
  // The reader gets kTimeListSize entries of blank room to fill. n starts at 0 and is set back to
  // 0 on a failed read, so callers can use it without looking at the result.
  std::vector<std::string> got = fields(kTimeListSize, kReaderTimeChars);
  n = 0;
  std::size_t keep = 0;
  if (type == VIRDEL_OBS || type == VIRDEL_PFC) {
    int iret = 0;
    get_zav_times_(file, got, n, iret);
    if (iret != 0) {
      bad_file(file, "SN", iret);
      n = 0;
      return false;
    }
    keep = kFileTimeChars;
  } else if (type == VIRDEL_MDL) {
    if (const int iret = mdl_times(file, got, n); iret != 0) {
      bad_file(file, "GD", iret);
      n = 0;
      return false;
    }
    keep = kGridTimeChars;
  } else {
    // A type without a reader is not a bad file: the result is true with n at 0, and list_times
    // then says in its own words that no times can be listed.
    return true;
  }
  n = limit_time_count(n, times.size());
  // Each entry is cut to the characters that make up the time, 11 for a sounding file and 15 for a
  // grid file, so that both kinds fit the FixedText<16> of the list.
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) times[i] = fsig(std::string_view(got[i]).substr(0, keep));
  return true;
}

// The data type's file's times into its list and the chooser's, and what
// came of it on the status line: a line of its own for every listing, so
// that no earlier file's or type's line stays.
void list_times(DataTypeConfig& dt) {
  int n = 0;
  const bool read = read_times(dt.datafile.view(), dt.timelist, dt.sndtype, n);
  // Runs on failure too, with n at 0, so the times of an earlier file disappear from the list. The
  // early return after it keeps the reason that bad_file has just put on the status line.
  dt.ntimes = n;
  configtimelist(dt.timelist, dt.ntimes);
  if (!read) return;
  if (!has_station_reader(dt.sndtype))
    set_status_text(status, strformat("%s: no times can be listed for this data type (%d)", dt.label.c_str(),
                                      dt.sndtype));
  else
    set_status_text(status, strformat("%s: %d times in %s", dt.label.c_str(), n, dt.datafile.c_str()));
}

// The file becomes the data type's, its times are listed.
void take_datafile(DataTypeConfig& dt, std::string_view file) {
  // A name that is too long leaves dt.datafile as it was and only empties the times. The type thus
  // keeps its earlier file, and get_datafile writes that name back into the text field.
  if (!fits_datafile(file)) {
    bad_file(file, "FL", FL_NAME_TOO_LONG);
    dt.ntimes = 0;
    configtimelist(dt.timelist, 0);
    return;
  }
  dt.datafile = file;
  list_times(dt);
}

// Skips leading blanks and tabs and returns a view into row, valid only as long as row is. "  ABC
// 123" gives "ABC"; a row of blanks gives an empty view.
std::string_view first_word(std::string_view row) {
  const std::size_t b = row.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const std::size_t e = row.find_first_of(" \t", b);
  return row.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}

// An unknown code gives an empty string, which Load_stationlist takes as a reason to show no
// stations.
const char* country_text(int country) {
  switch (country) {
    case kCountryUS:
      return "US";
    case kCountryCN:
      return "CN";
    case kCountryMX:
      return "MX";
    default:
      return "";
  }
}

void list_stations(const DataTypeConfig& dt, std::string_view country) {
  std::vector<std::string> rows = fields(kStnListMax, kReaderStationChars);
  std::vector<float> lat(kStnListMax), lon(kStnListMax);
  int n = 0;
  // The grid reader is called without file, time or country, unlike the other one, so the country
  // passed in has no effect for this type.
  if (dt.sndtype == VIRDEL_MDL) {
    int maxstn = kStnListMax;
    get_mdl_stns_(maxstn, rows, lat, lon, n);
  } else {
    get_zav_stns_(dt.datafile.view(), country, dt.seltime.view(), rows, n, lat, lon);
  }
  // The three buffers hold kStnListMax entries, so the reader's count is forced into 0 to 2000
  // before it is used as a size or an index.
  n = std::clamp(n, 0, kStnListMax);
  drawdatamap(n, lat, lon);
  // Rebuilding the whole list keeps count equal to stations.size(), which sta_select_cb relies on.
  // Each row is cut to its first 17 characters.
  stnList.stations.assign(static_cast<std::size_t>(n), StnEntry{});
  for (std::size_t i = 0; i < stnList.stations.size(); ++i) {
    stnList.stations[i].text = std::string_view(rows[i]).substr(0, kStnRowChars);
    stnList.stations[i].lat = lat[i];
    stnList.stations[i].lon = lon[i];
  }
  stnList.count = n;
}

}  // namespace

// ---- Showing the chooser ----------------------------------------------------

void showdatachooser(int index) {
  // Without a toplevel nothing is built, and the steps below still run: set_field_text and
  // configtimelist skip null widgets.
  if (!chooser_dialog && toplevel) build_chooser();
  if (index != -1) setconfigdatapointer(index);
  // Read after setconfigdatapointer, so that it is the entry just chosen. With -1 the current
  // entry stays, its file is not read again, and the dialog is merely brought back.
  DataTypeConfig* dt = curdatatype_ptr;
  if (dt && index != -1) {
    setsoundingtype(dt->sndtype);
    // A data type without a file leaves the file and times shown.
    if (!dt->datafile.empty()) {
      set_field_text(chooser_text, dt->datafile.view());
      list_times(*dt);
    } else {
      set_status_text(status, strformat("%s: no data file", dt->label.c_str()));
    }
    // Draws the bare map, because the marks on it were the stations of the type shown before.
    drawdatamap(0, {}, {});
  }
  if (chooser_dialog && !XtIsManaged(chooser_dialog)) XtManageChild(chooser_dialog);
}

void cancel_chooser(Widget, XtPointer, XtPointer) {
  if (chooser_dialog) XtUnmanageChild(chooser_dialog);
}

void datatypechange(Widget, XtPointer client, XtPointer) {
  showdatachooser(static_cast<int>(reinterpret_cast<std::intptr_t>(client)));
}

// ---- The data file ----------------------------------------------------------

void load_datafile(Widget, XtPointer, XtPointer) {
  if (!toplevel) return;
  if (!load_dialog) {
    load_dialog = XmCreateFileSelectionDialog(toplevel, const_cast<char*>("datafile"), nullptr, 0);
    if (Widget help = XmFileSelectionBoxGetChild(load_dialog, XmDIALOG_HELP_BUTTON)) XtUnmanageChild(help);
    XtAddCallback(load_dialog, XmNokCallback, get_datafile, nullptr);
    XtAddCallback(load_dialog, XmNcancelCallback, hide_cb, nullptr);
  }
  const DataTypeConfig* dt = curdatatype_ptr;
  if (dt && !dt->filepattern.empty()) {
    const std::string_view pattern = dt->filepattern.view();
    const std::size_t slash = pattern.rfind('/');
    if (slash == std::string_view::npos) {
      XmText dir(pattern);
      XtVaSetValues(load_dialog, XmNdirectory, static_cast<XmString>(dir), nullptr);
    } else {
      XmText dir(pattern.substr(0, slash + 1)), files(pattern.substr(slash + 1));
      XtVaSetValues(load_dialog, XmNdirectory, static_cast<XmString>(dir), XmNpattern, static_cast<XmString>(files),
                    nullptr);
    }
  }
  XtManageChild(load_dialog);
  // Needed besides the managing above: get_datafile takes the shell down with XtPopdown and does
  // not unmanage the dialog, and managing a child that is already managed does not pop the shell
  // up again.
  XtPopup(XtParent(load_dialog), XtGrabNone);
}

void get_datafile(Widget w, XtPointer, XtPointer call) {
  const auto* cbs = static_cast<const XmFileSelectionBoxCallbackStruct*>(call);
  const std::optional<std::string> file = cbs ? text_of(cbs->value) : std::nullopt;
  // A value ending in a slash is a directory, not a file. A null call structure also ends here,
  // because file is then empty, so cbs can be used without a check further down.
  if (!file || file->empty() || file->back() == '/') {
    errordialog(w, "No file specified!");
    return;
  }
  set_field_text(chooser_text, *file);
  if (w) XtPopdown(XtParent(w));
  DataTypeConfig* dt = curdatatype_ptr;
  if (!dt) return;
  const std::string dir = text_of(cbs->dir).value_or(""), pattern = text_of(cbs->pattern).value_or("");
  dt->filepattern = dir.empty() && pattern.empty() ? std::string("*") : dir + pattern;
  take_datafile(*dt, *file);
  // Shows the name that was really kept. When take_datafile refuses the new one, this replaces the
  // text set above with the earlier file.
  set_field_text(chooser_text, dt->datafile.view());
  drawdatamap(0, {}, {});
}

void get_datafile_text(Widget w, XtPointer, XtPointer) {
  DataTypeConfig* dt = curdatatype_ptr;
  Widget field = w ? w : chooser_text;
  if (!dt || !field) return;
  // Motif hands out an allocated copy that the caller owns, so it is copied into text and then
  // released. XtFree accepts null.
  char* typed = XmTextFieldGetString(field);
  const std::string text = typed ? typed : "";
  XtFree(typed);
  take_datafile(*dt, text);
}

// ---- Times ------------------------------------------------------------------

int getdatatimes(std::string_view file, std::span<FixedText<16>> times, int type) {
  int n = 0;
  // The result can be ignored because read_times leaves n at 0 when it fails.
  read_times(file, times, type, n);
  return n;
}

void configtimelist(std::span<const FixedText<16>> times, int n) {
  if (!chooser_timelist) return;
  if (n < 1) {
    XtVaSetValues(chooser_timelist, XmNitems, nullptr, XmNitemCount, 0, nullptr);
    return;
  }
  // n may not match the length of the span, so the smaller of the two is used and times is never
  // read past its end.
  const std::size_t count = std::min(static_cast<std::size_t>(n), times.size());
  std::vector<XmString> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) items.push_back(XmStringCreateLocalized(const_cast<char*>(times[i].c_str())));
  XtVaSetValues(chooser_timelist, XmNitemCount, static_cast<int>(count), XmNitems, items.data(), nullptr);
  XmListDeselectAllItems(chooser_timelist);
  // The list widget keeps its own copies of the items, so these strings are released here, but
  // only after XtVaSetValues has read them.
  for (XmString s : items) XmStringFree(s);
}

void updatetimes(Widget, XtPointer, XtPointer) {
  DataTypeConfig* dt = curdatatype_ptr;
  if (!dt) return;
  // The file may have changed since it was last listed, so the old pick is dropped before the
  // times are read again. Until a new time is picked, Load_stationlist shows no stations.
  dt->seltime = "";
  list_times(*dt);
  int iret = 0;
  drawmap(0, map_info, 0, mapBnd, iret);
}

void timeselected(Widget, XtPointer, XtPointer call) {
  DataTypeConfig* dt = curdatatype_ptr;
  const auto* cbs = static_cast<const XmListCallbackStruct*>(call);
  if (!dt || !cbs) return;
  dt->seltime = text_of(cbs->item).value_or("");
  // Motif counts list positions from 1, so the first time gives 1, not 0.
  dt->timeindex = cbs->item_position;
  // A locked station is kept and its sounding for the new time loads at once. Otherwise the
  // stations of that time are listed, which also clears the station.
  if (set_singlestn_mode)
    load_sounding(dt->sndtype);
  else
    Load_stationlist(kCountryUS);
}

// ---- Stations and the map ---------------------------------------------------

void Load_stationlist(int country) {
  const std::string_view code = country_text(country);
  DataTypeConfig* dt = curdatatype_ptr;
  if (!dt) return;
  // A station list needs a file, a time and a known country. If one is missing, the list and the
  // marks are both emptied, so that no old row can still be picked.
  if (dt->datafile.empty() || dt->seltime.empty() || code.empty()) {
    stnList = StnList{};
    drawdatamap(0, {}, {});
  } else {
    list_stations(*dt, code);
  }
  // A new list needs a new pick.
  dt->station = "";
}

// Leads from a map pick to the load. The identifier is copied into sta_id and from there into the
// entry, so neither depends on stnList once load_sounding runs. A blank row leaves sta_id alone
// and gives the station "UNKNOWN".
void sta_select_cb(int index) {
  if (index < 0 || index >= stnList.count || static_cast<std::size_t>(index) >= stnList.stations.size()) {
    std::fprintf(stderr, "sta_select_cb: What the hell? Your index (%d) is too large!\n", index);
    return;
  }
  const std::string_view word = first_word(stnList.stations[static_cast<std::size_t>(index)].text.view());
  if (!word.empty()) sta_id = word;
  DataTypeConfig* dt = curdatatype_ptr;
  if (!dt) return;
  dt->station = word.empty() ? std::string_view("UNKNOWN") : sta_id.view();
  hodo_mode = kHodoMeanWind;
  load_sounding(dt->sndtype);
}

// The index only guards the call; entry 0 is what gets reset whichever valid index is given. With
// no data types configured, even index 0 changes nothing.
void resetmapinfo(int index) {
  if (index < 0 || index >= ndatatypes) return;
  map_info[0].name = "US";
  map_info[0].proj = kChooserMapProj;
  map_info[0].garea = kChooserMapArea;
  mapBnd = {13.1f, 43.1f, -124.6f, -46.7f};
}

void drawdatamap(int n, std::span<const float> lat, std::span<const float> lon) {
  int iret = 0;
  drawmap(0, map_info, 0, mapBnd, iret);
  // Takes the smallest of the three lengths, so a count of 120 with empty spans draws just the
  // map. The first() calls below then stay within both spans.
  const int marks = std::min({n, static_cast<int>(lat.size()), static_cast<int>(lon.size())});
  if (marks <= 0) return;
  const int colour[] = {2};
  const auto m = static_cast<std::size_t>(marks);
  mapmark_(marks, lat.first(m), lon.first(m), {}, 1, {}, colour, 6, 0.5f, 2, 0, 0, iret);
}

void zoommapwindow(Widget w, XtPointer client, XtPointer call) {
  // The zoom comes first because Load_stationlist draws the map and marks again, and it must do so
  // with the new area. It also clears the picked station.
  mapw_zoomCb(w, client, call);
  if (has_station_reader(sounding_type))
    Load_stationlist(kCountryUS);
  else
    std::fprintf(stderr, "Cannot zoom for this data type (%d).\n", sounding_type);
}

void unzoommapwindow(Widget, XtPointer, XtPointer) {
  resetmapinfo(0);
  if (has_station_reader(sounding_type))
    Load_stationlist(kCountryUS);
  else
    std::fprintf(stderr, "Cannot unzoom for this data type (%d).\n", sounding_type);
}

// Calling it twice with the same type makes both variables equal, so the type before that is lost.
void setsoundingtype(int type) {
  prevsounding_type = sounding_type;
  sounding_type = type;
}

// Destroys no widgets; it only drops the pointers. The null chooser_dialog is what makes the next
// showdatachooser build everything again.
void reset_chooser_state() {
  chooser_dialog = chooser_text = chooser_timelist = option_menu = load_dialog = nullptr;
  set_chooser_visible = 0;
  set_singlestn_mode = 0;
  sounding_type = prevsounding_type = kNoSoundingType;
  stnList = StnList{};
}

}  // namespace broma
