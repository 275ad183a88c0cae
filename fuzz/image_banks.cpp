// "imgbank.tbl": the table's text and the bank asked for from the input.
// Promises: every colour kept has a colour number and components in
// 0 .. 255, and the read ends.
#include <cstdint>

#include "driver/active/gn/image_scan.h"
#include "support/fuzz_support.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int bank = in.number(0, 4);
  fuzz::write_file("tbl/colors/imgbank.tbl", in.rest());
  for (const BankColour& c : image_bank_colours(bank)) {
    FUZZ_PROMISE(c.index >= 0 && c.index <= 255);
    FUZZ_PROMISE(c.red >= 0 && c.red <= 255 && c.green >= 0 && c.green <= 255 && c.blue >= 0 && c.blue <= 255);
  }
  return 0;
}
