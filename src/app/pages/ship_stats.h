#pragma once
// The SHIP and effective-shear statistics panels. Drawn with its own issue; until then it draws nothing (a
// test may set the hook to see it called).
namespace broma {

void show_ship_stats();
extern void (*show_ship_stats_hook)();

void show_ebs_stats();
extern void (*show_ebs_stats_hook)();

void reset_ship_stats_state();

}  // namespace broma
