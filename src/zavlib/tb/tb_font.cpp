/*
 * Finds a font size by scanning fontsz.tbl for the first record whose first character equals that
 * of the converted name, giving size 0 and TB_SIZE_NOT_FOUND when none does.
 */
#include <string>

#include "common/field.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/st/st.h"
#include "zavlib/tb/tb.h"
#include "zavlib/tb/tb_detail.h"

namespace broma {

void tb_font_(std::string_view fname, float& fsize, int& iret) {
  iret = 0;
  int ier = 0;
  std::string name(12, ' ');
  st_lcuc_(fname, name, ier);
  int lun = 0;
  fl_tbop_("fontsz.tbl", "config", lun, ier);
  if (ier != 0) {
    iret = ier;
    er_wmsg_("FL", ier, "fontsz.tbl", ier);
    return;
  }
  bool found = false;
  std::string line;
  for (;;) {
    fl_rlin_(lun, line, ier);
    if (ier != 0) break;
    const std::string rec = field(line, 32);
    if (rec[0] == '!') continue;  // comments are passed over, not decoded
    float size = 0;
    int unused = 0;
    const std::string_view r(rec);
    // A size written without a point has three implied decimals, so 12500 gives 12.5. A failure in
    // either field ends the scan, not just this record.
    if (!tb_detail::fixed_real(r.substr(13, 7), 3, size) ||
        !tb_detail::fixed_int(r.substr(30, 2), unused))
      break;
    if (rec[0] == name[0]) {
      fsize = size;
      found = true;
      break;
    }
  }
  fl_clos_(lun, ier);
  if (!found) {
    iret = TB_SIZE_NOT_FOUND;
    fsize = 0;
  }
}

}  // namespace broma
