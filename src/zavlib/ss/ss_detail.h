#pragma once
// Expansion without an output field, for the numbered-file inquiry, which
// must not cut a name it then looks for.
#include <string>
#include <string_view>

namespace broma::ss_detail {

// out = the expansion of the blank-padded name (its significant part);
// returns 0 when expanded, -1 when there is nothing to expand or the
// variable is unset (out then empty).
int expand(std::string_view filnam, std::string& out);

}  // namespace broma::ss_detail
