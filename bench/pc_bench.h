#pragma once
// What the conversion benchmarks share: the stored and wanted parameters of
// a sounding data set, and the installed tables.
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/field.h"
#include "prmcnvlib/pc/pc.h"

namespace broma::bench {

inline std::vector<std::string> names(std::initializer_list<const char*> list) {
  std::vector<std::string> v;
  for (const char* n : list) v.push_back(field(n, 4));
  return v;
}

inline const std::vector<std::string> kStored = names({"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SKNT"});
inline const std::vector<std::string> kWanted = names(
    {"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SPED", "UWND", "VWND", "RELH", "MIXR", "THTA", "THTE", "TVRC"});

// The installed tables alone, and the engine as at start-up.
inline void use_shipped_tables() {
  setenv("ZAVTBL", BROMA_TEST_DATA_DIR "/../../data/tables", 1);
  unsetenv("KZDESK");
  unsetenv("KZSITE");
  reset_pc_state();
}

}  // namespace broma::bench
