#pragma once
// The standalone program's entry, for the executable that wraps the
// library.
#include "common/export.h"

extern "C" {
// Runs the program with its command line: start-up, the main window and
// the event loop, or the automatic mode. Ends the process; never returns.
BROMA_EXPORT int broma_main(int argc, char** argv);
}
