#pragma once
// Fixed-column reading of table records, shared by the tb readers.
#include <string_view>

namespace broma::tb_detail {

// Integer field: blanks ignored, an all-blank field is 0, an optional sign
// before the digits. False for any other character.
bool fixed_int(std::string_view f, int& v);

// Real field: as fixed_int with an optional point and exponent; without a
// point the last `implied` digits are decimals.
bool fixed_real(std::string_view f, int implied, float& v);

// Logical field: blanks, an optional ".", then T or F in either case.
bool fixed_logical(std::string_view f, bool& v);

}  // namespace broma::tb_detail
