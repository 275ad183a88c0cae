// File-name templates and paths: names made from a date/time and a
// template, date/times read back from names, and names split into
// directory and base. Lines: date/time, template, file name, default
// date/time; the first byte gives the length of the blank-padded fields.
#include <cstdint>
#include <string>
#include <vector>

#include "support/fuzz_support.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/fl/fl.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto len = static_cast<std::size_t>(in.number(0, 80));
  const std::string_view dattim = in.line(), templt = in.line(), filnam = in.line(), defdat = in.rest();

  std::string name, dt, dir, base;
  int iret = 99;
  cfl_mnam(dattim, templt, name, iret);
  FUZZ_PROMISE(iret == 0);
  cfl_mdat(filnam, templt, defdat, dt, iret);
  FUZZ_PROMISE(iret == 0 || iret == CFL_BAD_TEMPLATE_FIELD);
  cfl_mdat(name, templt, defdat, dt, iret);  // a name just made from the template
  FUZZ_PROMISE(iret == 0 || iret == CFL_BAD_TEMPLATE_FIELD);
  cfl_path(filnam, dir, base, iret);
  FUZZ_PROMISE(dir.size() + base.size() <= filnam.size());
  std::vector<char> fdir(len), fbase(len);
  fl_path_(filnam, fdir, fbase, iret);
  return 0;
}
