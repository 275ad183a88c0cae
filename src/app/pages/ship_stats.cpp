#include "app/pages/ship_stats.h"

namespace broma {

void (*show_ship_stats_hook)() = nullptr;

void show_ship_stats() {
  if (show_ship_stats_hook) show_ship_stats_hook();
}

void (*show_ebs_stats_hook)() = nullptr;

void show_ebs_stats() {
  if (show_ebs_stats_hook) show_ebs_stats_hook();
}

void reset_ship_stats_state() {
  show_ship_stats_hook = nullptr;
  show_ebs_stats_hook = nullptr;
}

}  // namespace broma
