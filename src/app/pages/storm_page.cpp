#include "app/pages/storm_page.h"

namespace broma {

void (*show_stormpage3_hook)() = nullptr;

void show_stormpage3() {
  if (show_stormpage3_hook) show_stormpage3_hook();
}

void reset_storm_page_state() {
  show_stormpage3_hook = nullptr;
}

}  // namespace broma
