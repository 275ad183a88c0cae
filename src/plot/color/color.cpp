#include "plot/color/color.h"

#include "common/field.h"
#include "device/color/color.h"
#include "device/device.h"

namespace broma {

namespace {
constexpr int kNoDevice = -8;
}

void (*gscint_hook)(int& iret) = nullptr;
void (*gscrgb_hook)(int icolr, int ired, int igreen, int iblue, int& iret) = nullptr;
void (*gqcomp_hook)(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
                    std::span<char> xname, int& iret) = nullptr;

void gscnam(int icolr, std::string_view color, int& iret) { dscnam(icolr, color, iret); }

void gqncol(int& ncolr, int& iret) {
  if (fsig(devname_view(devchr.ddev)).empty()) {
    ncolr = 0;
    iret = kNoDevice;
    return;
  }
  ncolr = devchr.nncolr;
  iret = 0;
}

void gscint(int& iret) {
  iret = 0;
  if (gscint_hook != nullptr) gscint_hook(iret);
}

void gscrgb(int icolr, int ired, int igreen, int iblue, int& iret) {
  iret = 0;
  if (gscrgb_hook != nullptr) gscrgb_hook(icolr, ired, igreen, iblue, iret);
}

void gqcomp(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
            std::span<char> xname, int& iret) {
  iret = 0;
  fassign(color, "");
  fassign(xname, "");
  ired = igreen = iblue = 0;
  if (gqcomp_hook != nullptr) gqcomp_hook(icolr, color, ired, igreen, iblue, xname, iret);
}

void reset_plot_color_state() {
  gscint_hook = nullptr;
  gscrgb_hook = nullptr;
  gqcomp_hook = nullptr;
}

}  // namespace broma
