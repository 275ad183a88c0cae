// Level requests and vertical coordinates: the input's first line as the
// LEVEL text, the second as the coordinate, the rest as range parts; the
// first bytes give the list size and a coordinate number.
#include <cstdint>
#include <string>
#include <vector>

#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/lv/lv.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int nexp = in.number(-2, 250);
  const int ivcord = in.number(-2, 8);
  const auto vlen = static_cast<std::size_t>(in.number(0, 6));
  const std::string_view level = in.line();
  const std::string_view vcoord = in.line();
  const std::string_view start = in.until(' '), stop = in.until(' '), inc = in.rest();
  reset_er_state();
  int iret = 0;
  er_stat_(0, -1, false, iret);

  const auto cap = static_cast<std::size_t>(nexp < 0 ? 0 : nexp);
  const auto check = [&](int nlev) { FUZZ_PROMISE(nlev >= 0 && nlev <= static_cast<int>(cap)); };
  std::vector<float> rlevel(cap);
  std::vector<char> vparm(vlen);
  int nlev = -5, levtyp = -5, ivert = -5;
  bool mandat = false;
  lv_inpt_(level, nexp, vcoord, nlev, rlevel, levtyp, vparm, ivert, mandat, iret);
  check(nlev);
  FUZZ_PROMISE(iret <= LV_NO_ROOM);
  lv_sort_(ivert, nlev, rlevel, iret);
  check(nlev);
  lv_dupl_(nlev, rlevel, iret);
  check(nlev);
  float rlev = 0;
  lv_decd_(level, rlev, iret);
  FUZZ_PROMISE(iret == 0 || iret == LV_NOT_NUMBER);
  lv_grng_(start, stop, inc, nexp, rlevel, nlev, iret);
  check(nlev);
  lv_manl_(nexp, nlev, rlevel, iret);
  check(nlev);
  lv_vasl_(nexp, nlev, rlevel, iret);
  check(nlev);
  lv_ccrd_(ivcord, vparm, iret);
  lv_cord_(vcoord, vparm, ivert, iret);
  std::string s;
  clv_ccrd(ivcord, s, iret);
  clv_cord(vcoord, s, ivert, iret);
  return 0;
}
