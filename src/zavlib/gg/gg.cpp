/*
 * Hands starting the package and choosing the window to two replaceable hooks; the failure status
 * set first stands if a hook is null.
 */
#include "zavlib/gg/gg.h"

namespace broma {

void (*gg_init_hook)(int mode, int& iret) = nullptr;
void (*gg_motf_hook)(std::string_view window, int& iret) = nullptr;

void gg_init(int mode, int& iret) {
  iret = GG_INIT_FAILED;
  if (gg_init_hook) gg_init_hook(mode, iret);
}

void gg_motf(std::string_view window, int& iret) {
  iret = GG_WINDOW_FAILED;
  if (gg_motf_hook) gg_motf_hook(window, iret);
}

void reset_gg_state() {
  gg_init_hook = nullptr;
  gg_motf_hook = nullptr;
}

}  // namespace broma
