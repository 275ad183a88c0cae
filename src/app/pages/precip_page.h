#pragma once
// The precipitation page. Drawn with its own issue; until then it draws nothing (a
// test may set the hook to see it called).
namespace broma {

void show_precippage4();
extern void (*show_precippage4_hook)();

void reset_precip_page_state();

}  // namespace broma
