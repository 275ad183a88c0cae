#include "app/pages/fire.h"

namespace broma {

void (*show_fire_hook)() = nullptr;

void show_fire() {
  if (show_fire_hook) show_fire_hook();
}

void reset_fire_state() {
  show_fire_hook = nullptr;
}

}  // namespace broma
