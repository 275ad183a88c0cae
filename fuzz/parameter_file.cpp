// The global parameter file "ZAVGLB.NTS" as given, then the value of the
// name on the input's first line and of $RESPOND, in fields of a length
// from the input.
#include <cstdint>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/ip/ip.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string name(in.line());
  const auto len = static_cast<std::size_t>(in.number(0, 140));
  reset_ip_state();
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("ZAVGLB.NTS", in.rest());

  int iret = 99;
  ip_dflt_(iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, IP_TABLE_FULL}));
  FUZZ_PROMISE(ipcmn.ncparm >= 0 && ipcmn.ncparm <= kIpMaxParm);
  FUZZ_PROMISE(fuzz::handles_free());
  for (int i = 0; i < ipcmn.ncparm; ++i) {
    FUZZ_PROMISE(ipcmn.cparmn[static_cast<std::size_t>(i)].size() == 8);
    FUZZ_PROMISE(ipcmn.cparmv[static_cast<std::size_t>(i)].size() == 128);
  }

  std::vector<char> value(len, 'x');
  ip_str_(name, value, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, IP_TABLE_FULL}));
  FUZZ_PROMISE(ipcmn.ncparm <= kIpMaxParm);
  bool yes = false;
  ip_log_(name, yes, iret);
  bool respnd = false;
  ip_resp_(respnd, iret);
  std::vector<char> mapfil(len);
  ip_mfil_(mapfil, iret);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
