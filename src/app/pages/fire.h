#pragma once
// The fire-weather panel. Drawn with its own issue; until then it draws nothing (a
// test may set the hook to see it called).
namespace broma {

void show_fire();
extern void (*show_fire_hook)();

void reset_fire_state();

}  // namespace broma
