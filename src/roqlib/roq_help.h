#pragma once
// Help texts of the Motif helper library.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <string_view>

namespace broma {

// Replaces the text widget's text by the file; returns 1. Not available
// yet: the text stays as it was unless the test hook answers.
int RoqHelp_loadFile(Widget text, std::string_view file);
extern int (*RoqHelp_loadFile_hook)(Widget text, std::string_view file);

// Clears the hook.
void reset_roq_help_state();

}  // namespace broma
