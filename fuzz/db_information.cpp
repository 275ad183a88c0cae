// The information text of a database pseudo-file, read by db_info_.
#include <cstdint>
#include <string>

#include "common/field.h"
#include "support/fuzz_support.h"
#include "zavlib/db/db.h"
#include "zavlib/er/er.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  reset_db_state();
  reset_er_state();
  int iret = 0;
  db_info_(field(in.rest(), 128), iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DB_BAD_INFO}));
  // These fields have fixed widths, which must hold whether or not the text was accepted.
  FUZZ_PROMISE(dbset.dbdatasrc.size() == 20 && dbset.dbparms.size() == 128 && dbset.dbprmfile.size() == 20);
  // Success without a "SOURCE:" in the input would mean the source came from somewhere else, such
  // as an earlier run.
  if (iret == 0) FUZZ_PROMISE(in.rest().find("SOURCE:") != std::string_view::npos);
  return 0;
}
