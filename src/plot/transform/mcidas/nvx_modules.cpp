// Stand-ins for the navigation modules this build does not have.
#include "plot/transform/mcidas/nvx.h"

namespace broma {

// Each hook supplies the body of one point entry; while it is null, that entry reports not
// navigated and leaves its outputs untouched.
NvxPointFn gossae_hook = nullptr;
NvxPointFn goseas_hook = nullptr;
NvxPointFn gvreas_hook = nullptr;

namespace {

// The hook is tested on every call, so setting or clearing one takes effect at once.
int through(NvxPointFn hook, float a, float b, float c, float& p, float& q, float& r) {
  return hook != nullptr ? hook(a, b, c, p, q, r) : kNvxNotNavigated;
}

}  // namespace

int gosini_(int, std::span<const int>) { return kNvxNotNavigated; }
int gossae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z) {
  return through(gossae_hook, xlin, xele, xdum, xlat, xlon, z);
}
int goseas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(goseas_hook, xlat, xlon, z, xlin, xele, xdum);
}
int gosopt_(int, std::span<const float>, std::span<float>) { return kNvxUnknownOption; }

int gvrini_(int, std::span<const int>) { return kNvxNotNavigated; }
// Has no hook, so GVAR can be given an earth-to-image answer only.
int gvrsae_(float, float, float, float&, float&, float&) { return kNvxNotNavigated; }
int gvreas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(gvreas_hook, xlat, xlon, z, xlin, xele, xdum);
}
int gvropt_(int, std::span<const float>, std::span<float>) { return kNvxNotNavigated; }

// The hooks are process-wide; call this after using one, or later callers still reach it.
void reset_nvx_standins() {
  gossae_hook = nullptr;
  goseas_hook = nullptr;
  gvreas_hook = nullptr;
}

}  // namespace broma
