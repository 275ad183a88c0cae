#pragma once
// Helpers shared by the stream routines; the numbered-file inquiry uses the
// status query too.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "zavlib/cfl/cfl.h"

namespace broma::cfl_detail {

// Library code of a failed system call on a file name: the mapped error
// number, with a name too long for the system as CFL_NAME_TOO_LONG.
int name_code(int err);

// Status query: 0 and the size when the file exists, else the library code.
int query(const std::string& name, std::int64_t& size);

// Opens a stream (fopen mode); no stream and the library code on failure.
CflFile open_stream(const std::string& name, const char* mode, int& iret);

// The first steps of a table reader that sizes its records before reading
// them: the table found on the search path and opened, and its data lines
// counted. opened is false when it does not open; lines is 0 when it holds
// no data line.
struct CountedTable {
  CflFile fp;
  bool opened = false;
  int lines = 0;
};
CountedTable open_counted(std::string_view table, std::string_view type);

// Room for n records; false when there is no memory for them.
template <class Records>
bool reserve_records(Records& records, int n) {
  try {
    records.reserve(static_cast<std::size_t>(n));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace broma::cfl_detail
