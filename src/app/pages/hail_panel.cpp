#include "app/pages/hail_panel.h"

namespace broma {

void (*show_hail_new_hook)(std::span<const float>) = nullptr;

void show_hail_new(std::span<const float> block) {
  if (show_hail_new_hook) show_hail_new_hook(block);
}

void reset_hail_panel_state() { show_hail_new_hook = nullptr; }

}  // namespace broma
