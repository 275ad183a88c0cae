/*
 * Hands a help-file load to a replaceable hook; with none set, nothing is loaded.
 */
#include "roqlib/roq_help.h"

namespace broma {

int (*RoqHelp_loadFile_hook)(Widget text, std::string_view file) = nullptr;

int RoqHelp_loadFile(Widget text, std::string_view file) {
  if (RoqHelp_loadFile_hook) return RoqHelp_loadFile_hook(text, file);
  return 1;
}

void reset_roq_help_state() { RoqHelp_loadFile_hook = nullptr; }

}  // namespace broma
