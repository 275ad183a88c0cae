#include "app/pages/main_page.h"

namespace broma {

void (*show_mainpage_hook)() = nullptr;

void show_mainpage() {
  if (show_mainpage_hook) show_mainpage_hook();
}

void reset_main_page_state() {
  show_mainpage_hook = nullptr;
}

}  // namespace broma
