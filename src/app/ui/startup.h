#pragma once
// Start-up of the standalone program: the banner, the display modes, the
// configuration, the history, the command line and the main window; the
// automatic mode (load one sounding, save the display as a GIF image,
// exit); and frame stepping through the current data type's times.
#include <functional>
#include <string>

#include "common/fixed_text.h"

namespace broma {

// What the automatic mode is asked to do, from the command line.
struct AutoStart {
  FixedText<256> file;     // "-file:"
  FixedText<80> time;      // "-hour" and one separator
  FixedText<80> station;   // "-stn:"
  FixedText<256> gif;      // "-gif:"
};
extern AutoStart autostart;

// The whole start-up; ends the process (exit status 1 when the data-type
// configuration cannot be read).
[[noreturn]] void program_main(int argc, char** argv);

// The program's one way out (File, Exit, the window manager's close of the
// main window, the end of the automatic mode, a failed start): its work
// directory goes, standard output is flushed, then exit(status).
[[noreturn]] void program_exit(int status);

void print_banner();
// The display modes main sets before anything else runs.
void set_start_display_modes();
// Reads every argument from the second on; prints what it recognises.
void read_command_line(int argc, char** argv);

// The main window, the frame round the parameter area, then the event
// loop (or the automatic mode).
[[noreturn]] void make_screen(int argc, char** argv);

// The automatic mode: ends the process with autoload_run's status.
[[noreturn]] void autoload();
// Loads, draws and saves as autoload does; 0 when the sounding loaded and
// the GIF image was written, else 1 with the reason on standard error. A
// sounding that does not load writes no image: a file already at the
// path stays as it was.
int autoload_run();

// Whether the automatic mode's winter test picks the winter panel: a
// surface wet-bulb below 35 F and a most-unstable CAPE below 300 J/kg,
// both known.
bool winter_selected(float wetbulb_f, float cape);

// Next and previous time of the current data type's list, loaded; the
// status of the last load attempt (0 when nothing was to be done).
int AdvanceFrame();
int BackFrame();
// The stepping itself: direction +1 or -1, load(sounding type) the loader.
int step_frames(int direction, const std::function<int(int)>& load);

// Empties autostart.
void reset_startup_state();

}  // namespace broma
