#include "app/pages/analogs.h"

namespace broma {

void (*show_sars_hook)() = nullptr;

void show_sars() {
  if (show_sars_hook) show_sars_hook();
}

void reset_analogs_state() {
  show_sars_hook = nullptr;
}

}  // namespace broma
