#include "app/pages/stp_stats.h"

namespace broma {

void (*show_stp_stats_hook)() = nullptr;

void show_stp_stats() {
  if (show_stp_stats_hook) show_stp_stats_hook();
}

void reset_stp_stats_state() {
  show_stp_stats_hook = nullptr;
}

}  // namespace broma
