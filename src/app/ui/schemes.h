#pragma once
// The "BMJ" and "KF" buttons: the current sounding written as the
// convective-scheme input "cpdata.txt" in the work directory, and the
// scheme's script started on it in a process of its own that the program
// neither waits for nor hears from again.
//
// The scripts' directory is a setting: set_scheme_dir, else the environment
// variable BROMA_SCHEME_DIR, else the stand-ins shipped in data/schemes.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <string>
#include <string_view>

namespace broma {

inline constexpr std::string_view kBmjScript = "run_cnvct_scheme_BMJ.csh";
inline constexpr std::string_view kKfScript = "run_cnvct_scheme_KF.csh";

std::string scheme_dir();
// An empty dir returns to the environment or the default.
void set_scheme_dir(std::string dir);

// Writes the input for the scheme name and starts the script.
void bmj_process(Widget w, XtPointer client, XtPointer call);
void kf_process(Widget w, XtPointer client, XtPointer call);

// Starts the script of that file name in the scheme directory, with the
// work directory as its working directory, its file name as its program
// name and no arguments. False when there is no work directory or no
// process could be made; a script that cannot be run ends its own process.
bool start_scheme_script(std::string_view script);

void reset_schemes_state();

}  // namespace broma
