// Text sounding files as given (the archive format, the two older listings,
// or a bulletin), read through the dispatcher or one reader picked by the
// first byte, over a current sounding that a failed read must leave alone;
// a sounding read is written back in the archive format and as scheme input.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/core/sounding.h"
#include "app/input/bulletin.h"
#include "app/input/history.h"
#include "app/input/text_sounding.h"
#include "app/state/raob_title.h"
#include "common/workdir.h"
#include "support/fuzz_support.h"

using namespace broma;

namespace {

// The sounding a failed read must leave current.
void install_known() {
  const std::vector<TextRow> rows = {{1000, 100, 20, 15, 180, 10}, {850, 1500, 12, 8, 225, 20}};
  FUZZ_PROMISE(install_text_sounding(rows, true));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int reader = in.byte() % 5;
  reset_history_state();
  reset_core_state();
  reset_raob_title_state();
  reset_text_sounding_state();
  reset_bulletin_state();
  set_work_dir(fuzz::scratch());
  install_known();
  raobtitle = "KNOWN";
  st_dir = 1;
  const Sounding* before = getGlobalSounding();

  config.sndgfile = fuzz::write_file("sounding.txt", in.rest());
  short rc = -1;
  switch (reader) {
    case 0: rc = get_sndg(); break;
    case 1: rc = read_sndg1(); break;
    case 2: rc = read_sndg2(); break;
    case 3: rc = read_sndg3("RAW"); break;
    default: rc = read_sndg3("SMOOTHED"); break;
  }
  FUZZ_PROMISE(rc == TEXT_OK || rc == TEXT_UNREADABLE);
  FUZZ_PROMISE(history_size(&hist) >= 1 && history_size(&hist) <= 2);
  if (rc != TEXT_OK) {
    FUZZ_PROMISE(getGlobalSounding() == before && history_size(&hist) == 1);
    FUZZ_PROMISE(raobtitle == "KNOWN");
    FUZZ_PROMISE(st_dir == 1);
    return 0;
  }
  const Sounding* s = getGlobalSounding();
  FUZZ_PROMISE(s && s != before && history_data(history_first(&hist)) == s);
  FUZZ_PROMISE(s->data_type == 5 && s->nparms == 6);
  FUZZ_PROMISE(numlvl >= 1 && static_cast<std::size_t>(numlvl) <= kTextRows);
  for (int i = 0; i < numlvl; ++i)
    for (int c = 0; c < 6; ++c) FUZZ_PROMISE(std::isfinite(sndg_value(i, c)));
  FUZZ_PROMISE(write_file2(fuzz::scratch() + "/written.txt") == 0);
  write_scheme_file("KF");
  return 0;
}
