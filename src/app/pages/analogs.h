#pragma once
// The sounding-analog panel. Drawn with its own issue; until then it draws nothing (a
// test may set the hook to see it called).
namespace broma {

void show_sars();
extern void (*show_sars_hook)();

void reset_analogs_state();

}  // namespace broma
