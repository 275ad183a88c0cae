// Stand-ins for the navigation modules until their own sources exist.
#include "plot/transform/mcidas/nvx.h"

namespace broma {

NvxPointFn nvxsae_hook = nullptr;
NvxPointFn goseas_hook = nullptr;
NvxPointFn gvreas_hook = nullptr;
NvxPointFn rdreas_hook = nullptr;
NvxPointFn msateas_hook = nullptr;
NvxPointFn msgeas_hook = nullptr;
NvxPointFn gmsxeas_hook = nullptr;
NvxPointFn molleas_hook = nullptr;

namespace {

int through(NvxPointFn hook, float a, float b, float c, float& p, float& q, float& r) {
  return hook != nullptr ? hook(a, b, c, p, q, r) : kNvxNotNavigated;
}

}  // namespace

int nvxsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z) {
  return through(nvxsae_hook, xlin, xele, xdum, xlat, xlon, z);
}

int goseas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(goseas_hook, xlat, xlon, z, xlin, xele, xdum);
}
int gvreas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(gvreas_hook, xlat, xlon, z, xlin, xele, xdum);
}
int rdreas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(rdreas_hook, xlat, xlon, z, xlin, xele, xdum);
}
int msateas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(msateas_hook, xlat, xlon, z, xlin, xele, xdum);
}
int msgeas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(msgeas_hook, xlat, xlon, z, xlin, xele, xdum);
}
int gmsxeas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(gmsxeas_hook, xlat, xlon, z, xlin, xele, xdum);
}
int molleas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum) {
  return through(molleas_hook, xlat, xlon, z, xlin, xele, xdum);
}

void reset_nvx_state() {
  nvxsae_hook = nullptr;
  goseas_hook = nullptr;
  gvreas_hook = nullptr;
  rdreas_hook = nullptr;
  msateas_hook = nullptr;
  msgeas_hook = nullptr;
  gmsxeas_hook = nullptr;
  molleas_hook = nullptr;
}

}  // namespace broma
