#include "zavlib/gg/gg.h"

namespace broma {

void (*gg_init_hook)(int mode, int& iret) = nullptr;

void gg_init(int mode, int& iret) {
  iret = GG_INIT_FAILED;
  if (gg_init_hook) gg_init_hook(mode, iret);
}

void reset_gg_state() { gg_init_hook = nullptr; }

}  // namespace broma
