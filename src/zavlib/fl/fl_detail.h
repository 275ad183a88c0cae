#pragma once
// Helpers shared by the numbered-file routines.
#include <string>
#include <string_view>

namespace broma::fl_detail {

// The numbered-file inquiry without an output field: found = the name that
// exists (as written, expanded or lower-cased), empty when none.
bool inquire(std::string_view filnam, std::string& found);

}  // namespace broma::fl_detail
