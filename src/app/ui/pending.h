#pragma once
// Window actions whose work is not built yet (the pointer edits, the
// control-panel actions, printing) do nothing but report their routine's
// name here, so tests can see which action a widget reaches.
namespace broma {

extern void (*ui_pending_hook)(const char* routine);

// Calls the hook, when set, with the routine's name.
void ui_pending(const char* routine);

// Clears the hook.
void reset_ui_pending_state();

}  // namespace broma
