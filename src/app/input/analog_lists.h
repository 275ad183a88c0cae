#pragma once
// The two analog list files of the hail and supercell analog searches,
// named by "virdel.cfg" in the working directory (first line the hail
// list, second the supercell list) or, without it, "nlist.txt" and
// "sup.txt" in the installation's analog directory.
//
// Both names are held in one form: an 80-character field, blank-padded,
// with a terminator after it, as the searches take it (view()).
#include <string>

#include "common/fixed_text.h"

namespace broma {

inline constexpr std::size_t kAnalogNameField = 80;

extern FixedText<kAnalogNameField + 1> sars_filename;
extern FixedText<kAnalogNameField + 1> sup_filename;

// Sets both names from "virdel.cfg", or from the defaults with the message
// "Could not read virdel.cfg file. Use default." on standard error. A line
// the file lacks (no second line, an empty file) keeps that list's default.
void read_virdel_config();

// The directory of the default lists ("/MORLIX/mxscrpts/resource" unless
// set; an empty text restores it).
void set_analog_list_dir(std::string dir);

// Empties both names and restores the default directory.
void reset_analog_lists_state();

}  // namespace broma
