#include "app/pages/winter.h"

namespace broma {

void (*show_winter_new_hook)() = nullptr;

void show_winter_new() {
  if (show_winter_new_hook) show_winter_new_hook();
}

void (*show_winterpage5_hook)() = nullptr;

void show_winterpage5() {
  if (show_winterpage5_hook) show_winterpage5_hook();
}

void reset_winter_state() {
  show_winter_new_hook = nullptr;
  show_winterpage5_hook = nullptr;
}

}  // namespace broma
