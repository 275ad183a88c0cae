#include "app/render/side_graphs.h"

namespace broma {

short sk_mode = 0;
short ho_mode = 0;
void (*plot_thetae_hook)() = nullptr;

void (*plot_windspeedprofile_hook)() = nullptr;
void (*plot_advectionprofile_hook)() = nullptr;
void (*plot_vertsrw_hook)() = nullptr;

void plot_thetae() {
  if (plot_thetae_hook) plot_thetae_hook();
}

void plot_windspeedprofile() {
  if (plot_windspeedprofile_hook) plot_windspeedprofile_hook();
}

void plot_advectionprofile() {
  if (plot_advectionprofile_hook) plot_advectionprofile_hook();
}

void plot_vertsrw() {
  if (plot_vertsrw_hook) plot_vertsrw_hook();
}

void draw_skinset() {
  if (sk_mode == 1) plot_thetae();
}

void reset_side_graphs_state() {
  sk_mode = 0;
  ho_mode = 0;
  plot_thetae_hook = nullptr;
  plot_windspeedprofile_hook = nullptr;
  plot_advectionprofile_hook = nullptr;
  plot_vertsrw_hook = nullptr;
}

}  // namespace broma
