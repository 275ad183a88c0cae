#include "app/render/side_graphs.h"

namespace broma {

short sk_mode = 0;
short ho_mode = 0;
void (*plot_thetae_hook)() = nullptr;

void plot_thetae() {
  if (plot_thetae_hook) plot_thetae_hook();
}

void draw_skinset() {
  if (sk_mode == 1) plot_thetae();
}

void reset_side_graphs_state() {
  sk_mode = 0;
  ho_mode = 0;
  plot_thetae_hook = nullptr;
}

}  // namespace broma
