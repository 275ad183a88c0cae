#include "zavlib/db/db.h"

#include "zavlib/er/er.h"

namespace broma {

DbFileNamesFn db_gFileNames_hook = nullptr;

int db_gFileNames(std::string_view name, std::vector<CflDirent>& namelist) {
  if (db_gFileNames_hook != nullptr) return db_gFileNames_hook(name, namelist);
  namelist.clear();
  if (name.find('/') != std::string_view::npos) return -1;
  int ier = 0;
  er_wmsg_("DB", -4, name.empty() ? std::string_view(" ") : name, ier);
  return -1;
}

void reset_db_state() { db_gFileNames_hook = nullptr; }

}  // namespace broma
