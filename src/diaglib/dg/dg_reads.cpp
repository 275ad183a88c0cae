#include "diaglib/dg/dg_reads.h"

#include "diaglib/dg/dg.h"

namespace broma {

DgReadHook dgc_nrdt_hook;
std::function<void(int, int, int&)> dg_trig_hook;
std::function<void(std::span<const float>, std::span<const float>, std::span<float>, std::span<float>, int&)>
    dg_grel_hook;
std::function<void(std::span<const float>, std::span<const float>, std::span<float>, std::span<float>, int&)>
    dg_nrel_hook;

void dg_trig(int igu, int igv, int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (dg_trig_hook) dg_trig_hook(igu, igv, iret);
}

void dg_grel_(std::span<const float> unor, std::span<const float> vnor, std::span<float> urel, std::span<float> vrel,
              int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (dg_grel_hook) dg_grel_hook(unor, vnor, urel, vrel, iret);
}

void dg_nrel_(std::span<const float> urel, std::span<const float> vrel, std::span<float> unor, std::span<float> vnor,
              int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (dg_nrel_hook) dg_nrel_hook(urel, vrel, unor, vnor, iret);
}

void reset_dg_reads() {
  dgc_nrdt_hook = nullptr;
  dg_trig_hook = nullptr;
  dg_grel_hook = nullptr;
  dg_nrel_hook = nullptr;
}

}  // namespace broma
