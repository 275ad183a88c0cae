#pragma once
// Soundings for tests and benchmarks (no test framework needed).
//
// Both helpers install the record as the current sounding the way a loader
// does (newSounding, defineParms, both row tables, changeGlobalSounding,
// xtnd_sndg, nlev/nlev_orig from numlvl) and hand its ownership to the
// caller; the current-sounding state empties when the record is destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/sounding.h"

namespace broma::test {

// The columns of an observed sounding. Observed reports carry no vertical
// motion, so there is no OMEG column: i_omeg gives -9999 on them, as it
// does on a real observed sounding.
inline constexpr std::string_view kObservedColumns = "PRES;HGHT;TEMP;DWPT;DRCT;SPED";

// Reads a fixed-width text list (PRES HGHT TEMP DWPT RELH MIXR DRCT SKNT
// THTA THTE THTV, 7 characters each, blank = missing; header and title lines
// are skipped) into a record of kObservedColumns, SKNT becoming SPED (knots),
// with data_type 1 (observed). Returns null, with the reason in *error when
// given, for a file that cannot be read, a malformed data line or no levels.
std::unique_ptr<Sounding> load_sounding_text(const std::string& path, std::string* error = nullptr);

// The levels of such a list as load_sounding_text reads them, without
// making a record: one row a level in kObservedColumns order (SKNT in
// knots), -9999 for a blank field. False, with the reason in *error when
// given, where load_sounding_text fails.
bool read_sounding_rows(const std::string& path, std::vector<std::vector<float>>& rows,
                        std::string* error = nullptr);

// Installs a sounding built from rows of values in the order of the
// ";"-separated column list (short rows are padded with -9999). Null when
// there are no columns or no rows.
std::unique_ptr<Sounding> install_sounding(std::string_view columns, const std::vector<std::vector<float>>& rows);

// The current sounding s interpolated to levels evenly spaced in ln p from
// its surface to its top, installed in its place.
std::unique_ptr<Sounding> resampled(std::unique_ptr<Sounding> s, int levels);

// A saturated tropical column from 1000 to 100 mb, levels evenly in ln p:
// 28 C at the surface cooling 5.5 C/km to -70 C, heights from the
// temperature of each layer's base.
struct ColumnLevel {
  float p, z, t;
};
std::vector<ColumnLevel> saturated_tropical(int levels);

}  // namespace broma::test
