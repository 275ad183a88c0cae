#include "zavlib/db/db.h"

#include "zavlib/er/er.h"

namespace broma {

DbFileNamesFn db_gFileNames_hook = nullptr;
DbInfoFn db_info_hook = nullptr;
DbSet dbset;

int db_gFileNames(std::string_view name, std::vector<CflDirent>& namelist) {
  if (db_gFileNames_hook != nullptr) return db_gFileNames_hook(name, namelist);
  namelist.clear();
  if (name.find('/') != std::string_view::npos) return DB_FAILED;
  int ier = 0;
  er_wmsg_("DB", DB_QUERY_FAILED, name.empty() ? std::string_view(" ") : name, ier);
  return DB_FAILED;
}

void db_info_(std::string_view dbinfo, int& iret) {
  if (db_info_hook != nullptr) {
    db_info_hook(dbinfo, iret);
    return;
  }
  int ier = 0;
  er_wmsg_("DB", DB_QUERY_FAILED, dbinfo.empty() ? std::string_view(" ") : dbinfo, ier);
  iret = DB_FAILED;
}

void reset_db_state() {
  db_gFileNames_hook = nullptr;
  db_info_hook = nullptr;
  dbset = DbSet{};
}

}  // namespace broma
