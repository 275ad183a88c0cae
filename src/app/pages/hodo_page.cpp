#include "app/pages/hodo_page.h"

namespace broma {

void (*show_hodopage2_hook)() = nullptr;

void show_hodopage2() {
  if (show_hodopage2_hook) show_hodopage2_hook();
}

void reset_hodo_page_state() {
  show_hodopage2_hook = nullptr;
}

}  // namespace broma
