#pragma once
// Helpers shared by the stream routines.
#include <cstdint>
#include <string>

namespace broma::cfl_detail {

// Library code of a failed system call on a file name: the mapped error
// number, with a name too long for the system as CFL_NAME_TOO_LONG.
int name_code(int err);

// Status query: 0 and the size when the file exists, else the library code.
int query(const std::string& name, std::int64_t& size);

}  // namespace broma::cfl_detail
