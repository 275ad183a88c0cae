#pragma once
// The hodograph page. Drawn with its own issue; until then it draws nothing (a
// test may set the hook to see it called).
namespace broma {

void show_hodopage2();
extern void (*show_hodopage2_hook)();

void reset_hodo_page_state();

}  // namespace broma
