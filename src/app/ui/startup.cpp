// The standalone program's start: the command line, the banner and display
// modes, the main window; the automatic mode with its winter test; and the
// frame steps through the data type's times.
#include "app/ui/startup.h"

#include <X11/Intrinsic.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/input/analog_lists.h"
#include "app/input/datatype.h"
#include "app/input/history.h"
#include "app/pages/page1.h"
#include "app/render/draw.h"
#include "app/render/hodo.h"
#include "app/render/layout.h"
#include "app/render/skewt.h"
#include "app/state/display_state.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "app/state/program_info.h"
#include "common/workdir.h"

namespace broma {

AutoStart autostart;

namespace {

constexpr std::size_t kBannerWidth = 53;

// A text centred in a line of dashes as wide as the banner.
std::string framed(std::string_view text) {
  const std::size_t inner = text.size() + 2;
  const std::size_t left = (kBannerWidth - inner) / 2;
  return std::string(left, '-') + " " + std::string(text) + " " + std::string(kBannerWidth - inner - left, '-');
}

// ---- Command line ---------------------------------------------------------

enum class Match { kWhole, kInside };

struct Option {
  std::string_view text;
  Match match;
  std::size_t separator;  // characters between the option and its value
  const char* message;    // printf form; a valued option's value is its "%s"
  void (*effect)();                            // whole-argument options
  const char* (*store)(std::string_view value);  // valued options: the value as kept
};

template <std::size_t N>
const char* keep(FixedText<N>& field, std::string_view value) {
  field = value;
  return field.c_str();
}

const std::array<Option, 7> kOptions = {{
    {"-nb", Match::kWhole, 0, "[VIRDEL] - No Banner Option Detected.\n", [] {}, nullptr},
    {"-winter", Match::kWhole, 0, "[VIRDEL] - Winter Mode Selected.\n", [] { display_mode_left = kPanelWinter; },
     nullptr},
    {"-file:", Match::kInside, 0, "[VIRDEL] - Input File found: %s\n", nullptr,
     [](std::string_view v) { return keep(autostart.file, v); }},
    {"-stn:", Match::kInside, 0, "[VIRDEL] - Input Station found: %s\n", nullptr,
     [](std::string_view v) { return keep(autostart.station, v); }},
    {"-gif:", Match::kInside, 0, "[VIRDEL] - Output GIF filename found: %s\n", nullptr,
     [](std::string_view v) { return keep(autostart.gif, v); }},
    {"-hour", Match::kInside, 1, "[VIRDEL] - Input Hour found: %s\n", nullptr,
     [](std::string_view v) { return keep(autostart.time, v); }},
    {"-auto", Match::kWhole, 0, "[VIRDEL] - Automatic mode selected.\n", [] { auto_mode = 1; }, nullptr},
}};

// The value of a valued option starts right after its text (and its
// separator), wherever inside the argument the option stands.
void apply_option(const Option& o, std::string_view arg) {
  if (o.match == Match::kWhole) {
    if (arg != o.text) return;
    std::fputs(o.message, stdout);
    o.effect();
    return;
  }
  const std::size_t at = arg.find(o.text);
  if (at == std::string_view::npos) return;
  const std::size_t start = std::min(arg.size(), at + o.text.size() + o.separator);
  std::printf(o.message, o.store(arg.substr(start)));
}

// ---- Automatic mode -------------------------------------------------------

void print_autostart() {
  std::puts("**********\nAutoLoading Sounding Now!\n**********");
  std::printf("   Filename:   %s\n", autostart.file.c_str());
  std::printf("   Date/Time:  %s\n", autostart.time.c_str());
  std::printf("   Station:    %s\n", autostart.station.c_str());
  std::printf("   GIF    :    %s\n", autostart.gif.c_str());
  std::puts("**********");
}

// The first data type, told to load the requested file, time and station
// as an observed sounding; a model data type's file is a grid file, which
// only the model road reads.
void select_autostart_data() {
  setconfigdatapointer(0);
  DataTypeConfig* dt = curdatatype_ptr;
  if (!dt) return;
  std::printf("    CURDATA filename:  %s\n", dt->datafile.c_str());
  dt->datafile = autostart.file.view();
  dt->seltime = autostart.time.view();
  dt->station = autostart.station.view();
  if (dt->sndtype != VIRDEL_MDL) dt->sndtype = VIRDEL_OBS;
}

float surface_wetbulb_f() {
  const int s = sfc();
  const float p = sndg_value(s, getParmIndex("PRES"));
  const float t = sndg_value(s, getParmIndex("TEMP"));
  const float td = sndg_value(s, getParmIndex("DWPT"));
  return ctof(wetbulb(p, t, td));
}

// The most-unstable parcel of the lowest 300 mb becomes the current one;
// a cold surface under a weak parcel puts the winter panel in the left
// slot and draws again.
void winter_test() {
  define_parcel(3, 300.0f);
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  if (!winter_selected(surface_wetbulb_f(), pcl.cape)) return;
  display_mode_left = kPanelWinter;
  draw_skewt();
  draw_hodo();
  show_skewtpage1();
}

}  // namespace

void print_banner() {
  std::fputs("\n\n\n", stdout);
  const std::string dashes(kBannerWidth, '-');
  std::puts(dashes.c_str());
  const std::string title = std::string(kProgramName) + " v" + std::string(kProgramVersion);
  std::printf("---------------------- %s ------------------\n", title.c_str());
  for (std::string_view credit : {"Interactive sounding analysis", "Skew-T, hodograph and parameter pages",
                                  "Observed, model and archived soundings", "Display, GIF image and hardcopy"})
    std::puts(framed(credit).c_str());
  std::puts("------------- Last Modified: Jul 17 2012 ------------");
  std::puts(dashes.c_str());
}

void set_start_display_modes() {
  drawing_mode = 0;
  display_mode_right = kPanelStpStats;
  display_mode_left = kPanelAnalogs;
  hodo_mode = kHodoNormal;
  auto_mode = 0;
}

void read_command_line(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!argv || !argv[i]) continue;
    const std::string_view arg(argv[i]);
    for (const Option& o : kOptions) apply_option(o, arg);
  }
}

void program_exit(int status) {
  remove_work_dir();
  std::fflush(stdout);
  std::exit(status);
}

void program_main(int argc, char** argv) {
  // Before anything can make the work directory: a kill then takes it too.
  remove_work_dir_on_signals();
  remove_stale_work_dirs();
  work_dir();
  print_banner();
  set_start_display_modes();
  if (readconfigfile() != CONFIG_READ) {
    std::fputs("Could not read any virdelconf configuration files. Stopping.\n", stderr);
    program_exit(1);
  }
  read_virdel_config();
  history_init(&hist, 2, freeSounding);
  read_command_line(argc, argv);
  make_screen(argc, argv);
}

void make_screen(int argc, char** argv) {
  X_Init(argc, argv);
  // The frame of the parameter area.
  setlinestyle(1, 2);
  const short bottom = static_cast<short>(skv.bottom + 25);
  const short low = static_cast<short>(xhght - 10);
  setcolor(colour::kDodgerBlue4);
  rectangle(1, skv.left, bottom, hov.right, low);
  setcolor(colour::kForeground);
  rectangle(0, skv.left, bottom, hov.right, low);
  set_font(font::kFixedBold);
  XtAppMainLoop(app);
  program_exit(0);  // the loop returns only once the application asked it to stop
}

bool winter_selected(float wetbulb_f, float cape) {
  // A missing value is no sign of winter.
  if (!qc(wetbulb_f) || !qc(cape)) return false;
  return wetbulb_f < 35.0f && cape < 300.0f;
}

int autoload_run() {
  print_autostart();
  select_autostart_data();
  const int loaded = load_sounding(curdatatype_ptr ? curdatatype_ptr->sndtype : VIRDEL_OBS);
  // An image of empty diagrams would replace the last good one.
  if (loaded != 0) {
    std::fprintf(stderr, "Automatic mode: the sounding of %s at %s from %s did not load (%d); no image written.\n",
                 autostart.station.c_str(), autostart.time.c_str(), autostart.file.c_str(), loaded);
    return 1;
  }
  if (sndg && numlvl > 0) winter_test();
  if (save_gif(autostart.gif.view()) != SAVE_GIF_WRITTEN) {
    std::fprintf(stderr, "Automatic mode: the GIF image \"%s\" was not written.\n", autostart.gif.c_str());
    return 1;
  }
  return 0;
}

void autoload() { program_exit(autoload_run()); }

int step_frames(int direction, const std::function<int(int)>& load) {
  DataTypeConfig* dt = curdatatype_ptr;
  if (!dt) return 0;
  const int n = std::min(dt->ntimes, kTimeListSize);
  if (n <= 0) return 0;
  int result = 0;
  // Each time of the list is tried at most once.
  for (int attempt = 0; attempt < n; ++attempt) {
    int i = dt->timeindex + direction;
    if (i > n) i = direction > 0 ? 1 : n;
    if (i <= 0) i = n;
    dt->timeindex = i;
    dt->seltime = dt->timelist[static_cast<std::size_t>(i - 1)].view();
    result = load(dt->sndtype);
    if (result == 0) break;
  }
  return result;
}

int AdvanceFrame() { return step_frames(1, load_sounding); }
int BackFrame() { return step_frames(-1, load_sounding); }

void reset_startup_state() { autostart = AutoStart{}; }

}  // namespace broma

extern "C" int broma_main(int argc, char** argv) { broma::program_main(argc, argv); }
