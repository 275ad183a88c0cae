#pragma once
// Analog-sounding searches: the current sounding's parameters against every
// record of a list of past hail or supercell soundings (docs/analog-lists.md
// has the list files' layout). Each call reads the whole list again.
//
// Status iret: 0 searched, or ANALOG_NO_LIST or ANALOG_LIST_FULL (each
// printed with its text), nothing searched. After either error the counts
// and p1 are 0.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Records a list may fill; one fewer can be searched.
inline constexpr int kAnalogRecords = 15000;
// Best matches returned by name.
inline constexpr int kAnalogNames = 14;

// Statuses of the searches (iret).
inline constexpr int ANALOG_NO_LIST = -1;    // "ERROR - SARS input file not found.  Aborting..."
inline constexpr int ANALOG_LIST_FULL = -2;  // kAnalogRecords records or more: "Array size too small..."

// Hail analogs. Inputs: most-unstable mixing ratio (g/kg) and CAPE (J/kg),
// 500-mb temperature (C), 700-500 mb lapse rate (C/km), 0-6, 0-9 and 0-3 km
// shear, SHIP (not used), storm-relative helicity. Outputs: tier1 narrow
// matches, of which the first 14 fill sndglist (blank-padded fields, 15
// characters used) and haillist (sizes, inches); matches broad matches, p1
// the percentage of them with hail of 2 inches or more; matches2 medium
// matches and avsize their average size. fname: the list file's name, an
// 80-character field (blank-padded or NUL-terminated).
void sars_(float mumr, float mucape, float temp, float lr, float shr, float km9, float shr3, float ship, float srh,
           int& tier1, float& matches, float& p1, float& avsize, float& matches2, std::span<std::string> sndglist,
           std::span<float> haillist, std::string_view fname, int& iret);

// Supercell analogs. Inputs: mixed-layer CAPE (J/kg) and LCL height (m),
// 500-mb temperature (C), 700-500 mb lapse rate (C/km), 0-6 km shear,
// storm-relative helicity srh, then 0-3 and 0-9 km shear and the 0-3 km
// helicity srh3. Outputs: matches broad matches of a known category, p1 the
// percentage of them tornadic; tier1 narrow matches, of which the first 14
// fill sndglist (first 15 characters of the name) and supl2 (categories).
void spvirdel_(float mlcape, float mllcl, float temp, float lr, float shr, float srh, int& tier1, float& matches,
               float& p1, std::span<std::string> sndglist, std::span<float> supl2, std::string_view fname,
               float shr3k, float shr9k, float srh3, int& iret);

}  // namespace broma
