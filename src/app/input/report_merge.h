#pragma once
// The report of the selected time and station of an open sounding file as
// one profile: the merged part "SNDT" as stored, or the separate parts of
// a coded upper-air report (mandatory, significant temperature and wind,
// mandatory wind, tropopause and maximum wind; below and above 100 mb)
// merged into PRES TEMP DWPT DRCT SPED HGHT levels.
//
// Each part is read into a table of its own room: 500 levels for the
// significant parts, 30 for the others. A part that does not fit its table
// ends the read with SN_PART_TOO_LONG; nothing is stored beyond a table.
#include <span>

#include "zavlib/mr/mr.h"

namespace broma {

// Statuses beside those of the sounding-file library.
inline constexpr int SN_NO_REPORT = 1;        // no readable record, or no data
inline constexpr int SN_PART_TOO_LONG = -16;  // a part beyond its table

inline constexpr int kSnSigRoom = 500;   // levels of a significant part
inline constexpr int kSnMandRoom = 30;   // levels of the other parts
inline constexpr int kSnHeaderRoom = 32; // words of a part's data header

// Reads the selected report of file isnfln into data (level after level,
// in the file's parameters) with its level count and report time (HHMM,
// set on status 0 only). Leaves the level count and per-level data types
// in sncmn. 0; SN_NO_STATION_SET without a time or station; SN_NO_REPORT;
// SN_PART_TOO_LONG; the file-number status otherwise. nlev never counts
// more levels than data holds.
void sn_rdatwq_(int isnfln, int& nlev, std::span<float> data, int& ihhmm, int& iret);

// Reads the parts of the selected report and merges them: stndat gets
// six values a level, idthdr the data header (its first word the report
// time), idtype a data type a level. 0, SN_NO_REPORT or SN_PART_TOO_LONG.
void sn_mergwq_(int isnfln, int& nlev, std::span<float> stndat, std::span<int> idthdr, std::span<int> idtype,
                int& iret);

// Merges the parts (each a table with its level count) in the order of
// the merge steps; iztype picks the height method (2, 3, else
// interpolation) and selv is the station elevation. iret is always 0.
void mr_uadtwq_(std::span<const float> datman, int nman, std::span<const float> datsgt, int nsgt,
                std::span<const float> datsgw, int nsgw, std::span<const float> datamn, int namn,
                std::span<const float> datast, int nast, std::span<const float> datasw, int nasw,
                std::span<const float> datmnw, int nmnw, std::span<const float> datamw, int namw,
                std::span<const float> dattrp, int ntrp, std::span<const float> datatr, int natr,
                std::span<const float> datmxw, int nmxw, std::span<const float> datamx, int namx, float selv,
                int iztype, std::span<float> stndat, int& nlev, std::span<int> idtype, int& iret);

}  // namespace broma
