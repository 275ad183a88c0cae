#include "diaglib/dg/dg_reads.h"

#include "diaglib/dg/dg.h"

namespace broma {

DgReadHook dgc_nrdt_hook;
DgChckHook dg_chck_hook;
std::function<void(int, int, int&)> dg_trig_hook;
std::function<void(std::span<const float>, std::span<const float>, std::span<float>, std::span<float>, int&)>
    dg_grel_hook;

void dg_chck(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int& num, int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (dg_chck_hook) dg_chck_hook(time1, time2, level1, level2, ivcord, parm, num, iret);
}

void dg_trig(int igu, int igv, int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (dg_trig_hook) dg_trig_hook(igu, igv, iret);
}

void dg_grel_(std::span<const float> unor, std::span<const float> vnor, std::span<float> urel, std::span<float> vrel,
              int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (dg_grel_hook) dg_grel_hook(unor, vnor, urel, vrel, iret);
}

void reset_dg_reads() {
  dgc_nrdt_hook = nullptr;
  dg_chck_hook = nullptr;
  dg_trig_hook = nullptr;
  dg_grel_hook = nullptr;
}

}  // namespace broma
