#include "gridlib/gd/gd.h"

namespace broma {

void (*gd_init_hook)(int& iret) = nullptr;

void gd_init_(int& iret) {
  iret = GD_NOT_AVAILABLE;
  if (gd_init_hook) gd_init_hook(iret);
}

void reset_gd_state() { gd_init_hook = nullptr; }

}  // namespace broma
