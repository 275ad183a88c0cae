#pragma once
// DM data packing: station packing (fixed bit fields per parameter, set up
// once per part and shared by all open files) and the three grid packings,
// with the packing terms of one parameter and packing files.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int kDpMaxPackings = 60;
inline constexpr int kDpMaxParms = 44;

// Statuses.
inline constexpr int DP_BAD_PACKING = -1;     // packing number outside 1..60 or not in use
inline constexpr int DP_NONE_FREE = -2;       // all 60 packing numbers are in use
inline constexpr int DP_BAD_COUNT = -3;       // parameter count not 1..44; too many file entries
inline constexpr int DP_BAD_BITS = -4;        // a bit count not 1..31
inline constexpr int DP_MIN_ABOVE_MAX = -5;   // packing terms: minimum above maximum
inline constexpr int DP_BAD_RESOLUTION = -6;  // resolution not above 0, or a scaled value too large
inline constexpr int DP_NO_FILE = -7;         // packing file not found
inline constexpr int DP_MIXED = -9;           // packed and unpacked entries mixed
inline constexpr int DP_BAD_NBITS = -10;      // bits per value not allowed for the grid packing
inline constexpr int DP_ZERO_SCALE = -12;     // grid scale 0
inline constexpr int DP_SHORT_DATA = -13;     // packed words or output grid too small
inline constexpr int DP_BAD_ROW = -14;        // points per row 0 or less

// Station packing descriptions, indexed by packing number - 1. A field of
// parameter i starts at bit isbitc (1 = least significant) of report word
// iswrdc and may run into the next word.
struct DpCmn {
  std::array<int, kDpMaxPackings> ndatac{};
  std::array<std::array<float, kDpMaxParms>, kDpMaxPackings> scalec{};
  std::array<std::array<int, kDpMaxParms>, kDpMaxPackings> koffst{};
  std::array<std::array<int, kDpMaxParms>, kDpMaxPackings> nbitsc{};
  std::array<std::array<std::uint32_t, kDpMaxParms>, kDpMaxPackings> imissc{};
  std::array<std::array<int, kDpMaxParms>, kDpMaxPackings> iswrdc{};
  std::array<std::array<int, kDpMaxParms>, kDpMaxPackings> isbitc{};
  std::array<int, kDpMaxPackings> nwordc{};
  std::uint32_t mskpat = 0xFFFFFFFFu;
};

extern DpCmn dpcmn;

// Sets up a packing of ndata parameters (scale exponents, offsets, bits;
// each span holds at least ndata values). ipkno the number taken (0 on
// failure), nwords the words per report. The use flags are zavbdta.iflgdp.
void dp_setp_(int ndata, std::span<const int> logscl, std::span<const int> iofset,
              std::span<const int> nbits, int& ipkno, int& nwords, int& iret);

// Unpacks one report of nwordc words into ndatac reals (all bits set is
// missing). -1 for a packing not in use, or spans too small for it.
void dp_unpk_(int ipkno, std::span<const int> ibitst, std::span<float> data, int& iret);

// Frees a packing number. iret is set only on failure (-1).
void dp_endp_(int ipkno, int& iret);

// Frees every packing number and clears the descriptions.
void reset_dp_state();

}  // namespace broma
