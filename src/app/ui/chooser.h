#pragma once
// The data chooser "VIRDEL: Data Selection": a configured data type, its
// data file, a time of that file and, on the station map, a station; the
// pick ends in load_sounding. Also the time list of a data file, the
// station list of a time, the default map and the zoom buttons.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <span>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

extern Widget chooser_dialog;    // "chooser"; null until first shown
extern Widget chooser_text;      // its data-file field "datafile"
extern Widget chooser_timelist;  // its time list "datatimes"
extern Widget option_menu;       // the data-type pulldown "opt_menu"
extern Widget load_dialog;       // the file dialog "datafile" of "Change File"
extern int set_chooser_visible;  // "Keep visible on load"
extern int set_singlestn_mode;   // "Lock station"
extern int sounding_type;        // of the data type shown in the chooser
extern int prevsounding_type;    // what sounding_type was before

// sounding_type before any data type was shown.
inline constexpr int kNoSoundingType = 999;

// Stations of the current time: each row the reader's entry cut to 17
// characters (identifier, two blanks, number), with its position.
inline constexpr int kStnListMax = 2000;
inline constexpr std::size_t kStnRowChars = 17;
struct StnEntry {
  FixedText<33> text;
  float lat = 0.0f, lon = 0.0f;
};
struct StnList {
  int count = 0;  // always stations.size()
  std::vector<StnEntry> stations;
};
extern StnList stnList;

// Country codes of Load_stationlist.
inline constexpr int kCountryUS = 0;
inline constexpr int kCountryCN = 1;
inline constexpr int kCountryMX = 2;

// Builds the chooser on first use, makes data type index current (-1: the
// current one stays), lists its file's times and shows the chooser.
void showdatachooser(int index);

// Callbacks of the chooser's widgets.
void cancel_chooser(Widget w, XtPointer client, XtPointer call);
void datatypechange(Widget w, XtPointer client, XtPointer call);  // client: the data type's index
void load_datafile(Widget w, XtPointer client, XtPointer call);
void get_datafile(Widget w, XtPointer client, XtPointer call);
void get_datafile_text(Widget w, XtPointer client, XtPointer call);
void updatetimes(Widget w, XtPointer client, XtPointer call);
void timeselected(Widget w, XtPointer client, XtPointer call);
void zoommapwindow(Widget w, XtPointer client, XtPointer call);    // client: the map drawing area
void unzoommapwindow(Widget w, XtPointer client, XtPointer call);  // client: the map drawing area

// The times of file for the sounding type into times; their count (0 when
// the file cannot be read or the type has no reader), at most 256.
int getdatatimes(std::string_view file, std::span<FixedText<16>> times, int type);
// The first n times into the time list (none for n below 1).
void configtimelist(std::span<const FixedText<16>> times, int n);

// Lists and marks the stations of the current time (kCountryUS, ...) and
// clears the data type's station.
void Load_stationlist(int country);
// Makes row index of stnList the station and loads its sounding.
void sta_select_cb(int index);
// Map entry 0 and the bounds back to the default area (0 <= index <
// ndatatypes only).
void resetmapinfo(int index);
// The map, then n markers at the points when both are given.
void drawdatamap(int n, std::span<const float> lat, std::span<const float> lon);
void setsoundingtype(int type);

// Forgets the chooser's widgets (they go with the window) and empties its
// state.
void reset_chooser_state();

}  // namespace broma
