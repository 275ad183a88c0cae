#pragma once
// The main page. Drawn with its own issue; until then it draws nothing (a
// test may set the hook to see it called).
namespace broma {

void show_mainpage();
extern void (*show_mainpage_hook)();

void reset_main_page_state();

}  // namespace broma
