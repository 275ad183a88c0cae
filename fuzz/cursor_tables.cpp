// "cursorsymb.tbl", "cursortyp.tbl" and "cursorref.tbl": the input's three
// parts (split at "%%" lines) as the three tables, read as the cursors
// read them.
#include <cstdint>
#include <string>

#include "roqlib/cursor.h"
#include "roqlib/roq.h"
#include "support/fuzz_support.h"

using namespace broma;

namespace {

template <class Text>
bool terminated(const Text& t) {
  return t.size() < Text::capacity();
}

// The next part of the input, up to a line "%%".
std::string part(std::string_view& rest) {
  const std::size_t at = rest.find("\n%%\n");
  std::string p(rest.substr(0, at));
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 4);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  reset_roq_state();
  fuzz::write_file("tbl/config/cursorsymb.tbl", part(rest));
  fuzz::write_file("tbl/config/cursortyp.tbl", part(rest));
  fuzz::write_file("tbl/config/cursorref.tbl", part(rest));

  RoqCursor_rdTbls();
  FUZZ_PROMISE(_cursymbTbl.nsymb == 0 && _cursymbTbl.cursymbs.empty());
  const curtypTbl_t& t = *RoqCursor_getTypTbl();
  FUZZ_PROMISE(t.ntyp == static_cast<int>(t.curtyps.size()));
  for (const cursortyp_t& c : t.curtyps) {
    FUZZ_PROMISE(terminated(c.ext_name) && terminated(c.int_name));
    // Only a glyph name takes a glyph number.
    FUZZ_PROMISE(c.id == kNoGlyph || c.int_name.view().find("XC_") != std::string_view::npos);
  }
  const currefTbl_t& r = *RoqCursor_getRefTbl();
  FUZZ_PROMISE(r.nref == static_cast<int>(r.currefs.size()));
  for (const cursorref_t& c : r.currefs)
    FUZZ_PROMISE(terminated(c.ref_name) && terminated(c.typ_name) && terminated(c.color));
  FUZZ_PROMISE(fuzz::handles_free());
  reset_roq_state();
  return 0;
}
