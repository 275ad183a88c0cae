// The column registry: a ";"-separated name list (the input's first line)
// made into a name table, searched for every name and for the words of the
// rest of the input, and grown at positions taken from the input.
#include <cstdint>
#include <string>

#include "app/core/sounding.h"
#include "support/fuzz_support.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string_view text = in.line();
  const short position = static_cast<short>(in.number(-40, 5000));
  reset_core_state();

  short count = -5;
  ParmNames table = defineParms(text, count);
  FUZZ_PROMISE(count >= 0 && static_cast<std::size_t>(count) <= table.size());
  setGlobalParms(&table, count);
  for (short i = 0; i < count; ++i) {
    const int at = getParmIndex(table[static_cast<std::size_t>(i)]);
    FUZZ_PROMISE(at >= 0 && at <= i);  // the first equal name
  }
  while (!in.empty()) {
    const int at = getParmIndex(in.until(';'));
    FUZZ_PROMISE(at >= -1 && at < count);
  }

  short capacity = static_cast<short>(table.size());
  addParm(table, capacity, "XTRA", position);
  FUZZ_PROMISE(static_cast<std::size_t>(capacity) == table.size());
  FUZZ_PROMISE(position < 0 || position >= capacity || table[static_cast<std::size_t>(position)] == "XTRA");
  setGlobalParms(nullptr, 0);
  return 0;
}
