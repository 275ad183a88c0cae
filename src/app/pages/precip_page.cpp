#include "app/pages/precip_page.h"

namespace broma {

void (*show_precippage4_hook)() = nullptr;

void show_precippage4() {
  if (show_precippage4_hook) show_precippage4_hook();
}

void reset_precip_page_state() {
  show_precippage4_hook = nullptr;
}

}  // namespace broma
