// A message file "<GROUP>.ERR" as given, then the message of a number from
// the input with the input's first line put in, into the buffer and into a
// field of a length from the input.
#include <cstdint>
#include <string>
#include <vector>

#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string errstr(in.line());
  const int numerr = in.number(-40, 40);
  const auto len = static_cast<std::size_t>(in.number(0, 200));
  const bool timflg = in.byte() & 1;
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("err/FZ.ERR", in.rest());

  int iret = 99;
  er_stat_(4, 1, false, iret);  // into the buffer: nothing is printed
  er_lmsg_(0, "FZ", numerr, errstr, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, ER_NO_FILE, ER_NO_NUMBER}));
  er_wmsg_("FZ", numerr, errstr, iret);
  std::vector<char> outmsg(len, 'x');
  er_mmsg_("FZ", numerr, errstr, timflg, outmsg, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, ER_NO_FILE, ER_NO_NUMBER}));
  er_smsg_(errstr, iret);
  FUZZ_PROMISE(iret == 0);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
