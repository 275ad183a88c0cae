#pragma once
// Helpers shared by the stream routines; the numbered-file inquiry uses the
// status query too.
#include <cstdint>
#include <string>

#include "zavlib/cfl/cfl.h"

namespace broma::cfl_detail {

// Library code of a failed system call on a file name: the mapped error
// number, with a name too long for the system as CFL_NAME_TOO_LONG.
int name_code(int err);

// Status query: 0 and the size when the file exists, else the library code.
int query(const std::string& name, std::int64_t& size);

// Opens a stream (fopen mode); no stream and the library code on failure.
CflFile open_stream(const std::string& name, const char* mode, int& iret);

}  // namespace broma::cfl_detail
