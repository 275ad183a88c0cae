#pragma once
// The storm page. Drawn with its own issue; until then it draws nothing (a
// test may set the hook to see it called).
namespace broma {

void show_stormpage3();
extern void (*show_stormpage3_hook)();

void reset_storm_page_state();

}  // namespace broma
