#pragma once
// Byte order of 32-bit words, big-endian integer fields inside byte buffers,
// and VAX F floating point to IEEE single precision. Buffers are raw bytes
// (std::as_bytes / std::as_writable_bytes of whatever the caller holds);
// input and output may be the same memory.
#include <cstddef>
#include <span>

namespace broma {

// Statuses of the mv_ routines (iret); the numbers are the library's.
inline constexpr int MV_OUTSIDE =  -1;  // the field lies outside the buffer or has no valid width

// Each routine handles at most as many words as both spans hold.
int mv_swp4_(int n, std::span<const std::byte> valin, std::span<std::byte> valout);  // abcd -> dcba
int mv_swp2_(int n, std::span<const std::byte> valin, std::span<std::byte> valout);  // abcd -> badc
int mv_sw42_(int n, std::span<const std::byte> valin, std::span<std::byte> valout);  // abcd -> cdab

// Big-endian integer of nbytes (1 to 4) bytes at byte offset istart; with
// negflg the top bit is a sign (sign and magnitude). A field that does not
// lie inside barray, or nbytes outside 1..4, gives iret -1 and ivalue 0
// (mv_itob_ then writes nothing).
void mv_btoi_(std::span<const std::byte> barray, int istart, int nbytes, bool negflg, int& ivalue,
              int& iret);
void mv_itob_(int ivalue, int istart, int nbytes, std::span<std::byte> barray, int& iret);

// VAX F values to big-endian IEEE singles. Returns the number of values
// handled before a reserved operand stopped the conversion.
int mv_ve32_(int n, std::span<const std::byte> valin, std::span<std::byte> valout);

}  // namespace broma
