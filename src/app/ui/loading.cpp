// Loading into the window: the data type's sounding with its titles, parcel,
// storm motion and redraw, and the archive load of a text sounding file.
#include "app/ui/loading.h"

#include <Xm/FileSB.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/input/datatype.h"
#include "app/input/bulletin.h"
#include "app/input/loader.h"
#include "app/input/text_sounding.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/render/annotations.h"
#include "app/render/draw.h"
#include "app/render/hodo.h"
#include "app/render/skewt.h"
#include "app/ui/control_panel.h"
#include "app/state/display_state.h"
#include "app/ui/main_window.h"
#include "app/state/raob_title.h"
#include "app/ui/textwin.h"
#include "app/ui/xm_text.h"
#include "common/strformat.h"

namespace broma {

FixedText<16> sta_id;
FixedText<256> raobsavefilename;

namespace {

// Nothing new to draw: the text view shows the current sounding.
int refresh_text_view() {
  if (const std::optional<std::string> text = createtextsounding()) set_textareatext(*text);
  return LOAD_NOT_DRAWN;
}

std::string_view part(std::string_view s, std::size_t from, std::size_t n) {
  return from < s.size() ? s.substr(from, n) : std::string_view();
}

// Title " STN   YYMMDD/HHMM " and save name YYMMDDHH.STN of the new sounding.
void set_titles(const DataTypeConfig& dt) {
  const std::string s = sta_id.size() > 2 ? sta_id.str() : dt.station.str();
  const std::string_view t = dt.seltime.view();
  raobtitle = strformat(" %s   %s ", s.c_str(), dt.seltime.c_str());
  raobsavefilename = std::string(part(t, 0, 6)) + std::string(part(t, 7, 2)) + "." + std::string(part(s, 0, 3));
}

// The parcel of the user's choice on the new profile.
void define_current_parcel() {
  const short type = static_cast<short>(current_parcel);
  define_parcel(type, restore_layer_value(type, RestoreForm::kTable));
}

// The parcel and the storm motion follow the repaired profile; a sounding
// that starts at 100 mb or above keeps the parcel it had.
void parcel_and_storm_motion() {
  const int pres = getParmIndex("PRES");
  if (pres >= 0 && sndg_value(0, pres) > 100.0f) define_current_parcel();
  storm_motion_for_current();
}

void redraw_new_sounding() {
  pagenum = 1;
  check_data();
  parcel_and_storm_motion();
  draw_skewt();
  show_parcel();
  trace_dcape();
  draw_hodo();
  show_page(1);
  resetuserinput();
  setsfctimelabel("");
  copytodisplay();
}

// What a load lacks, for the status line; null when it has everything.
const char* missing_part(const DataTypeConfig& dt) {
  if (dt.datafile.empty()) return "no data file";
  if (dt.seltime.empty()) return "no time picked";
  if (dt.station.empty()) return "no station picked";
  return nullptr;
}

}  // namespace

// Every road into load_sounding ends in a status line of its own: the
// line of an earlier load never stays.
int load_sounding(int type) {
  DataTypeConfig* dt = curdatatype_ptr;
  if (!dt) {
    std::fputs("load_sounding: current data pointer is NULL. crap.\n", stderr);
    set_status_text(status, "Nothing loaded: no data type chosen");
    return LOAD_NOT_DRAWN;
  }
  if (const char* missing = missing_part(*dt)) {
    set_status_text(status, strformat("Nothing loaded: %s", missing));
    return refresh_text_view();
  }
  const bool had_sounding = sndg && numlvl > 0;
  const int st = load_sounding2(dt->datafile.c_str(), dt->seltime.c_str(), dt->station.c_str(), type);
  if (chooser_dialog && set_chooser_visible == 0) XtUnmanageChild(chooser_dialog);
  if (st != 0) {
    std::string says = strformat("Error loading %s at %s (%d)", dt->station.c_str(), dt->seltime.c_str(), st);
    if (const std::string words = status_words(load_failure_group(), st); !words.empty()) says += ": " + words;
    set_status_text(status, says);
    return st;
  }
  // The overlay's titles describe the sounding the new one replaced.
  if (had_sounding) {
    raobtitle2 = raobtitle.view();
    raob_type2 = raob_type.view();
  }
  set_titles(*dt);
  set_status_text(status, strformat("Successfully loaded %s", raobtitle.c_str()));
  if (type < VIRDEL_OBS || type > VIRDEL_PFC) {
    std::fputs("load_sounding: Unknown sounding type. Returning.\n", stderr);
    return LOAD_NOT_DRAWN;
  }
  raob_type = dt->label.view();
  if (!sndg || numlvl < 3) {
    set_status_text(status, strformat("Loaded %s: %d levels, too few to draw", raobtitle.c_str(), sndg ? numlvl : 0));
    return refresh_text_view();
  }
  redraw_new_sounding();
  return 0;
}

namespace {

// The titles as they stood, to move or to put back.
struct Titles {
  FixedText<80> title, type;
  static Titles now() { return {raobtitle, raob_type}; }
  void restore() const {
    raobtitle = title.view();
    raob_type = type.view();
  }
};

// The archive's sounding on a fresh display, also in the decoder's file.
void draw_archive_sounding() {
  storm_motion_for_current();
  drawing_mode = 0;
  pagenum = 1;
  draw_skewt();
  draw_hodo();
  clear_paramarea();
  define_current_parcel();
  show_parcel();
  trace_dcape();
  pagenum = display_mode_left == kPanelWinter ? 5 : 1;
  write_file();
  show_page(pagenum);
  copytodisplay();
}

}  // namespace

void broma_load(Widget w, XtPointer, XtPointer call) {
  hodo_mode = kHodoMeanWind;
  const auto* cbs = static_cast<const XmFileSelectionBoxCallbackStruct*>(call);
  const std::optional<std::string> name = cbs ? text_of(cbs->value) : std::nullopt;
  // The file dialog hides itself after OK: its errors go under the shell,
  // which stays shown.
  Widget shown = toplevel ? toplevel : w;
  if (!name || name->empty() || name->back() == '/') {
    errordialog(shown, "No file specified!");
    return;
  }
  const std::string said = strformat("Error reading file %s", name->c_str());
  const FixedText<256> old_path = config.sndgfile;
  const Titles before = Titles::now();
  const bool had_sounding = sndg && numlvl > 0;
  // A path the setting cannot hold whole would be read cut: another file.
  const bool fits = name->size() < decltype(config.sndgfile)::capacity();
  if (fits) config.sndgfile = *name;
  if (!fits || get_sndg() != TEXT_OK) {
    errordialog(shown, said);
    set_status_text(status, said);
    config.sndgfile = old_path;
    before.restore();
    return;
  }
  // The history's second entry is now the sounding the archive replaced.
  if (had_sounding) {
    raobtitle2 = before.title.view();
    raob_type2 = before.type.view();
  }
  raob_type = "ARCH";
  set_status_text(status, strformat("Successfully loaded %s", raobtitle.c_str()));
  draw_archive_sounding();
  // Heights above ground of a bulletin stand on its station's elevation.
  if (sfcelev_assumed)
    set_status_text(status, strformat("Station %ld is in neither LOCATION.DAT nor the station tables: its elevation "
                                      "is taken as %.0f m",
                                      wmo_id, sfcelev));
}

void reset_loading_state() {
  reset_chooser_state();
  sta_id = "";
  raobsavefilename = "";
}

}  // namespace broma
