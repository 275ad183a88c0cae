#pragma once
// What the helper library's modules share among themselves.
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace broma::roq_detail {

// A whole decimal integer (optional sign); false for anything else.
bool whole_number(std::string_view s, int& value);

// A compound string of the text, its lines apart.
XmString lines_to_xmstring(std::string_view text);

void reset_cursor_state();
void reset_help_state();

}  // namespace broma::roq_detail
