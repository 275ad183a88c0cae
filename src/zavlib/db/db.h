#pragma once
// Remote data-server back end.
#include <string_view>
#include <vector>

#include "zavlib/cfl/cfl.h"

namespace broma {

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

void reset_db_state();

}  // namespace broma
