#pragma once
// Texts that describe the current sounding: its title and the name of the
// data type it was loaded from. The sounding loaders and text readers set
// them when a sounding is loaded; the main window and the hail model's
// station file read them.
#include <string_view>

#include "common/fixed_text.h"

namespace broma {

extern FixedText<80> raobtitle;
extern FixedText<80> raob_type;
// The same for the sounding that was current before the last load (the
// overlay draws it).
extern FixedText<80> raobtitle2;
extern FixedText<80> raob_type2;

inline constexpr std::string_view kEditedMark = " (edited)";
// kEditedMark while the current sounding is edited by hand, else empty:
// the title on the screen, the printed page and the archive text end with
// it.
std::string_view edited_mark();

// Empties all four texts.
void reset_raob_title_state();

}  // namespace broma
