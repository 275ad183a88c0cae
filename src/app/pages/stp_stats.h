#pragma once
// The significant-tornado statistics panel. Drawn with its own issue; until then it draws nothing (a
// test may set the hook to see it called).
namespace broma {

void show_stp_stats();
extern void (*show_stp_stats_hook)();

void reset_stp_stats_state();

}  // namespace broma
