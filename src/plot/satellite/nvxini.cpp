// The navigation module of the image being set up is chosen by its type.
#include "plot/access/records.h"
#include "plot/transform/mcidas/nvx.h"

namespace broma {

int nvxini(int ifunc, std::span<const int> nav) {
  const NvxModule* m = nvx_module(satdef.nvtypa);
  return m != nullptr ? m->init(ifunc, nav) : NVX_NOT_NAVIGATED;
}

}  // namespace broma
