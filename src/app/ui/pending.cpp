/*
 * Forwards a routine's name to one replaceable hook; with none set, calls do nothing.
 */
#include "app/ui/pending.h"

namespace broma {

void (*ui_pending_hook)(const char* routine) = nullptr;

void ui_pending(const char* routine) {
  if (ui_pending_hook) ui_pending_hook(routine);
}

void reset_ui_pending_state() { ui_pending_hook = nullptr; }

}  // namespace broma
