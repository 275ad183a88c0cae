#pragma once
// Terminated-text forms of the grid-time and level parsers the engine
// uses for its operands and defaults.
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int GRC_BAD_TIME = -1;   // a part of the time text does not complete
inline constexpr int GRC_BAD_LEVEL = -2;  // a bad or missing first level, or a bad second level

// A grid-time text (a full or partial time, FIRST, LAST, or two of them
// joined by ':') completed against the file's first and last times. gdtim2
// is empty for a single time; both results at most 20 characters without
// trailing blanks. A part that does not complete gives -1 (the other part
// is still done).
void grc_gtim(std::string_view gdattm, std::string_view firstm, std::string_view lasttm, std::string& gdtim1,
              std::string& gdtim2, int& iret);

// A level text ("500", "850:500") to two integers; -1 where there is none.
// The text is read upper-cased in its first 24 characters.
void grc_levl(std::string_view glevel, int& level1, int& level2, int& iret);

// The grid library's statistics of columns imin..imax and rows
// jmin..jmax, its arguments passed on unchanged.
void grc_stat(std::span<const float> z, int kx, int ky, int imin, int jmin, int imax, int jmax, float& rmin,
              float& rmax, float& ravg, float& rdev, int& iret);

}  // namespace broma
