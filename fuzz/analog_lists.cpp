// Hail and supercell analog lists as given, searched with the current
// sounding's values taken from the input's first bytes.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/hail/analogs.h"
#include "common/field.h"
#include "support/fuzz_support.h"

using namespace broma;

namespace {

// Feeds a search nine numbers and a choice bit from the input, with the remaining bytes as its
// list file. Either the supercell or the hail search runs, and the same promises are then checked
// on status, counts and the 15 name and value slots.
void check_names(const std::vector<std::string>& names, const std::vector<float>& values) {
  for (const std::string& n : names) FUZZ_PROMISE(n.size() == 15);
  FUZZ_PROMISE(values.size() == 15);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  float v[9];
  // Whole numbers, divided at the calls into the ranges wanted: over 100, -200 to 5000 becomes -2
  // to 50.
  for (float& x : v) x = static_cast<float>(in.number(-200, 5000));
  const bool supercell = in.byte() & 1;
  const std::string path = fuzz::write_file("list.txt", in.rest());
  const std::string fname = field(path, 80);

  std::vector<std::string> names = fields(15, 15);
  std::vector<float> values(15, -1.0f);
  // Starting values lie outside the promised ranges, so an output such as iret or matches left
  // unset breaks a promise.
  int tier1 = -5, iret = 99;
  float matches = -1, p1 = -1, avsize = -1, matches2 = -1;
  if (supercell) {
    spvirdel_(v[0], v[1], v[2] / 10, v[3] / 100, v[4] / 10, v[5], tier1, matches, p1, names, values, fname, v[6] / 10,
              v[7] / 10, v[8], iret);
  } else {
    sars_(v[0] / 100, v[1], v[2] / 10, v[3] / 100, v[4] / 10, v[5] / 10, v[6] / 10, 1.0f, v[7], tier1, matches, p1,
          avsize, matches2, names, values, fname, iret);
    FUZZ_PROMISE(iret != 0 || (matches2 >= 0 && std::isfinite(avsize)));
  }
  FUZZ_PROMISE(fuzz::one_of(iret, {0, ANALOG_NO_LIST, ANALOG_LIST_FULL}));
  FUZZ_PROMISE(iret == ANALOG_NO_LIST || tier1 >= 0);
  FUZZ_PROMISE(matches >= 0 && p1 >= 0 && p1 <= 100);
  check_names(names, values);
  return 0;
}
