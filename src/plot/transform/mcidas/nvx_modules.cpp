// Stand-ins for the navigation modules this build does not have.
#include "plot/transform/mcidas/nvx.h"

namespace broma {

NvxPointFn gmsxeas_hook = nullptr;

namespace {

int through(NvxPointFn hook, float a, float b, float c, float& p, float& q, float& r) {
  return hook != nullptr ? hook(a, b, c, p, q, r) : kNvxNotNavigated;
}

}  // namespace

int gmsxini_(int, std::span<const int>) { return kNvxNotNavigated; }
int gmsxsae_(float, float, float, float&, float&, float&) { return kNvxNotNavigated; }
int gmsxeas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(gmsxeas_hook, xlat, xlon, z, xlin, xele, xdum);
}
int gmsxopt_(int, std::span<const float>, std::span<float>) { return kNvxUnknownOption; }

void reset_nvx_standins() {
  gmsxeas_hook = nullptr;
}

}  // namespace broma
