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
inline constexpr int DP_BAD_SIZE = -13;       // points beyond the grid, or too few packed words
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

// Packing terms of one parameter from its minimum, maximum and resolution:
// logscl is the largest n whose 32-bit value of 10^n is not above res (so a
// resolution written as 0.01 gives -2), iofset the floor of min / 10^n, and
// nbits the bits of the scaled range plus one (all ones stays missing).
// -5 minimum above maximum; -6 resolution not above 0 or a scaled value
// beyond 2^31 (logscl 0, iofset 0, nbits 32).
void dp_term_(float datmin, float datmax, float res, int& logscl, int& iofset, int& nbits,
              int& iret);

// Reads the packing file prmfil (table type "pack"): lines of a parameter
// name and, for packed parameters, its minimum, maximum and resolution.
// pkflg tells whether the entries are packed; then their terms are built.
// -7 not found, -3 more than 44 entries (or than the outputs hold), -9
// packed and unpacked entries mixed, or the status of a refused term.
void dp_file_(std::string_view prmfil, int& nparm, std::span<std::string> parms,
              std::span<int> logscl, std::span<int> ioffst, std::span<int> nbits, bool& pkflg,
              int& iret);

// Grid unpackers. kxky points from the packed words idata into grid; a
// count beyond the grid or words too few for it give -13 and touch nothing.
// Type 1: nbits-bit fields from the top bit of the first word on; value
// qmin + field * scale, all ones missing when misflg. -10 bits not 2..31,
// -12 scale 0.
void dp_ugrb_(std::span<const int> idata, int kxky, int nbits, float qmin, float scale, bool misflg,
              std::span<float> grid, int& iret);
// Type 2: two signed 16-bit values a word, the first in the high half;
// value ref + v * scale. -10 bits not 16, -12 scale 0.
void dp_uqrb_(std::span<const int> idata, int kxky, int nbits, float ref, float scale,
              std::span<float> grid, int& iret);
// The same for points first .. first + kxky - 1 (from 0) of a grid only,
// idata holding its packed words from dp_range_words' word0 on: the values
// the whole unpack gives those points.
void dp_ugrb_range(std::span<const int> idata, std::int64_t first, int kxky, int nbits, float qmin, float scale,
                   bool misflg, std::span<float> grid, int& iret);
void dp_uqrb_range(std::span<const int> idata, std::int64_t first, int kxky, int nbits, float ref, float scale,
                   std::span<float> grid, int& iret);
// The packed words of types 1 and 2 (nbits-bit fields in order) that hold
// points first .. first + npts - 1: nwords of them from word word0 (from
// 0); none for bits outside 1..31 or an empty range.
void dp_range_words(int nbits, std::int64_t first, std::int64_t npts, std::int64_t& word0, std::int64_t& nwords);
// Type 3: differences along rows of kx points; the first point of the grid
// is p1, the first of a later row adds to the first of the row before, the
// others to the point before, so a part of the grid cannot be unpacked
// alone. -10 bits not 2..31, -14 kx below 1.
void dp_udif_(std::span<const int> idata, int kxky, int nbits, float p1, float difmin, float scale,
              bool misflg, int kx, std::span<float> grid, int& iret);
// Points first .. first + npts - 1 of a kxky grid of type 3 into grid,
// from its packed words from the first on up to those that hold the last
// of them (the rows chain, so all before are walked): the values the whole
// unpack gives there, points of a last row that is not whole untouched.
void dp_udif_range(std::span<const int> idata, std::int64_t first, int npts, int kxky, int nbits, float p1,
                   float difmin, float scale, bool misflg, int kx, std::span<float> grid, int& iret);

// Frees every packing number and clears the descriptions.
void reset_dp_state();

}  // namespace broma
