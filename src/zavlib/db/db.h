#pragma once
// Remote data-server back end.
#include <string>
#include <string_view>
#include <vector>

#include "zavlib/cfl/cfl.h"

namespace broma {

// Statuses of the db_ routines (iret); the numbers are the library's.
inline constexpr int DB_FAILED       =  -1;  // the listing or information could not be had
inline constexpr int DB_QUERY_FAILED =  -4;  // the data-server query failed

// Listing of a virtual directory: one file name per model run of the grid
// source that name designates. Returns the number of entries, or -1 when
// name holds a "/" or the server cannot answer (then a "DB" message is
// written). This build has no data-server client: every name without "/"
// is answered with -1 and the message "DB" -4.
int db_gFileNames(std::string_view name, std::vector<CflDirent>& namelist);

// Test seam: when set, db_gFileNames answers through this function and
// nothing else. Tests set it and clear it with reset_db_state().
using DbFileNamesFn = int (*)(std::string_view name, std::vector<CflDirent>& namelist);
extern DbFileNamesFn db_gFileNames_hook;

// What the DM layer needs of the back end's record: database mode and the
// label values of the pseudo-file (texts blank-padded to 20 characters).
struct DbSet {
  bool dbread = false;                   // a pseudo-file opened: database mode
  std::string dbdatasrc = std::string(20, ' ');  // SOURCE value
  std::string dbmodel = std::string(20, ' ');    // model name from a grid pseudo-file's name
};

extern DbSet dbset;

// Reads the description text of a pseudo-file label (blank-padded) into
// the record. This build has no data-server back end: every description
// is refused with iret -1 and the message "DB" -4.
void db_info_(std::string_view dbinfo, int& iret);

// Test seam: when set, db_info_ answers through this function only.
using DbInfoFn = void (*)(std::string_view dbinfo, int& iret);
extern DbInfoFn db_info_hook;

// Clears the hooks and the record (file mode again).
void reset_db_state();

}  // namespace broma
