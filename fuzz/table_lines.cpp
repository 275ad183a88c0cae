// Table-file search and line reading on a table as given: its data lines
// counted and read through a stream with a buffer size from the input, and
// read through a numbered handle with steps back chosen by the input.
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

using namespace broma;

namespace {

void stream_lines(int bufsiz) {
  int iret = 99;
  CflFile fp = cfl_tbop("fuzz.tbl", "config", iret);
  FUZZ_PROMISE(fp != nullptr);
  int nr = -5;
  cfl_tbnr(fp.get(), nr, iret);
  FUZZ_PROMISE(iret == 0 && nr >= 0);
  std::string line;
  int got = 0;
  for (;;) {
    cfl_trln(fp.get(), bufsiz, line, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, CFL_LINE_CUT, CFL_EOF, CFL_READ_ERROR}));
    if (iret == CFL_EOF || iret == CFL_READ_ERROR) break;
    FUZZ_PROMISE(line.size() < static_cast<std::size_t>(bufsiz < 1 ? 1 : bufsiz));
    ++got;
  }
  FUZZ_PROMISE(got >= nr);  // a cut line may go on as another
  cfl_clos(fp, iret);
  FUZZ_PROMISE(fp == nullptr);
}

void handle_lines(fuzz::Input& steps) {
  int lun = 0, iret = 99;
  fl_tbop_("fuzz.tbl", "config", lun, iret);
  if (iret != 0) return;  // -10: no data line
  FUZZ_PROMISE(lun >= 11 && lun <= 20);
  std::string line;
  for (int k = 0; k < 400; ++k) {
    if (steps.byte() % 4 == 0) {
      fl_bksp_(lun, iret);
      FUZZ_PROMISE(iret == 0);
      continue;
    }
    fl_rlin_(lun, line, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, FL_EOF, FL_CANNOT_READ}));
    if (iret != 0) break;
  }
  fl_clos_(lun, iret);
  FUZZ_PROMISE(iret == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int bufsiz = in.number(-1, 300);
  const std::string steps(in.line());
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("tbl/config/fuzz.tbl", in.rest());
  stream_lines(bufsiz);
  fuzz::Input st(reinterpret_cast<const std::uint8_t*>(steps.data()), steps.size());
  handle_lines(st);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
