#pragma once
// Error messages and status reporting.
#include <string_view>

namespace broma {

// Writes the message numerr of group errgrp, with errstr put in for "!AS".
void er_wmsg_(std::string_view errgrp, int numerr, std::string_view errstr, int& iret);

}  // namespace broma
