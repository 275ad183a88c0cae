#include "plot/bounds/bounds.h"

namespace broma {

namespace {
constexpr int kNoBounds = -34;
}

void (*gqbnd_hook)(std::string_view sys, float& xl, float& yb, float& xr, float& yt,
                   int& iret) = nullptr;

void gqbnd(std::string_view sys, float& xl, float& yb, float& xr, float& yt, int& iret) {
  if (gqbnd_hook != nullptr) {
    gqbnd_hook(sys, xl, yb, xr, yt, iret);
    return;
  }
  iret = kNoBounds;
}

void reset_plot_bounds_state() { gqbnd_hook = nullptr; }

}  // namespace broma
