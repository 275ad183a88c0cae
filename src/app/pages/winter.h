#pragma once
// The winter panel of page one and the winter page. Drawn with its own issue; until then it draws nothing (a
// test may set the hook to see it called).
namespace broma {

void show_winter_new();
extern void (*show_winter_new_hook)();

void show_winterpage5();
extern void (*show_winterpage5_hook)();

void reset_winter_state();

}  // namespace broma
