// The program's configuration files as given: the data-type configuration
// "virdelconf" (first byte even) or the analog-list configuration
// "virdel.cfg" (odd), read from the working directory.
#include <cstdint>
#include <string>

#include "app/input/analog_lists.h"
#include "app/input/datatype.h"
#include "support/fuzz_support.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const bool analog = in.byte() & 1;
  reset_datatype_state();
  reset_analog_lists_state();
  // The install path is kept under the scratch directory, so it cannot name a configuration
  // installed on the machine.
  set_virdelconf_install_path(fuzz::scratch() + "/none/virdelconf");
  if (analog) {
    fuzz::write_file("virdel.cfg", in.rest());
    read_virdel_config();
    FUZZ_PROMISE(sars_filename.size() == kAnalogNameField);
    FUZZ_PROMISE(sup_filename.size() == kAnalogNameField);
    return 0;
  }
  fuzz::write_file("virdelconf", in.rest());
  const int st = readconfigfile();
  FUZZ_PROMISE(st == CONFIG_READ || st == CONFIG_NO_TYPES);
  // The status and the count must agree in both directions: no types reported exactly when the
  // table is empty.
  FUZZ_PROMISE((st == CONFIG_NO_TYPES) == (ndatatypes == 0));
  FUZZ_PROMISE(ndatatypes >= 0 && ndatatypes <= kMaxDataTypes);
  for (int i = 0; i < ndatatypes; ++i) {
    const DataTypeConfig& d = datatype[static_cast<std::size_t>(i)];
    // An entry's typeindex is its own position in the table, and reading the configuration alone
    // leaves it without times.
    FUZZ_PROMISE(d.typeindex == i && d.ntimes == 0);
    // What the chooser's menu shows is printable text.
    for (const char c : d.label.view()) FUZZ_PROMISE(c == '\t' || (c >= 0x20 && c < 0x7f));
    FUZZ_PROMISE(d.sndtype >= VIRDEL_UNKNOWN && d.sndtype <= VIRDEL_ARCH);
    FUZZ_PROMISE(d.label.size() < 16 && d.datafile.size() < 256 && d.filepattern.size() < 256);
  }
  // The entry after the last one must have an empty label. A full table is left out, as the index
  // would then be kMaxDataTypes.
  if (ndatatypes < kMaxDataTypes) FUZZ_PROMISE(datatype[static_cast<std::size_t>(ndatatypes)].label.empty());
  // The index is deliberately one past the last type read: it must select the empty entry there,
  // or give null once it reaches kMaxDataTypes.
  setconfigdatapointer(ndatatypes);
  FUZZ_PROMISE(ndatatypes == kMaxDataTypes ? curdatatype_ptr == nullptr
                                           : curdatatype_ptr == &datatype[static_cast<std::size_t>(ndatatypes)]);
  return 0;
}
