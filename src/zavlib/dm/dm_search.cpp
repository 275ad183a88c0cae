#include "common/field.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/dm_detail.h"

namespace broma {

void dm_fkey_(int iflno, std::string_view keynam, std::span<char> type, int& loc, int& iret) {
  fassign(type, "");
  loc = 0;
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  const std::string name = field(keynam, 4);
  const DmLabl& l = dmlabl[iflno - 1];
  const DmKeys& k = dmkeys[iflno - 1];
  for (int i = 0; i < l.krkeys && i < kDmMaxKeys; ++i) {
    if (k.kkrow[i] == name) {
      fassign(type, "ROW");
      loc = i + 1;
      return;
    }
  }
  for (int i = 0; i < l.kckeys && i < kDmMaxKeys; ++i) {
    if (k.kkcol[i] == name) {
      fassign(type, "COL");
      loc = i + 1;
      return;
    }
  }
  iret = DM_NO_KEY;
}

}  // namespace broma
