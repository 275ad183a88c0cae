// "prefs.tbl": the table as given, then the value of the input's first line
// and of every tag read.
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string query(in.line());
  reset_ctb_state();
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("tbl/config/prefs.tbl", in.rest());

  int iret = 99;
  ctb_pfread_(iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, CTB_NOT_FOUND, CTB_NO_MEMORY}));
  FUZZ_PROMISE(_prefTbl.npref == static_cast<int>(_prefTbl.prefs.size()));

  std::string val;
  ctb_pfstr_(query, val, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, CTB_NOT_FOUND}));
  FUZZ_PROMISE(iret == 0 || val.empty());
  for (const PrefEntry& e : _prefTbl.prefs) {
    ctb_pfstr_(e.tag.view(), val, iret);
    FUZZ_PROMISE(iret == 0);  // every tag read is found again
    FUZZ_PROMISE(val.size() <= 128);
  }
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
