#pragma once
// The conversion functions by dispatch name ("PR_" and four letters), for
// the conversion engine's dispatcher. Each entry knows which of the
// dispatcher's values its function takes. "SAMEPARM", the blank name and
// the "PT" names are the dispatcher's own and are not entries.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "common/missing.h"

namespace broma {

// The output condition an entry reads, if any.
enum class PrCond {
  none,
  direction,  // first "$" condition: reference direction (default 90)
  pressure,   // first "!" condition: lifting pressure (default 500)
};

// What the dispatcher hands to an entry.
struct PrArgs {
  std::array<float, 4> x{RMISSD, RMISSD, RMISSD, RMISSD};  // inputs x1..x4
  float telv = RMISSD, tlat = RMISSD, tlon = RMISSD;       // current station
  std::optional<float> cond;  // the entry's condition; empty when the output has none
};

struct PrEntry {
  std::string_view name;  // "PR_TMCF"
  int nin;                // how many of x1..x4 the function reads
  PrCond cond;
  float (*call)(const PrArgs&);
};

// Every entry, in the dispatcher's comparison order.
std::span<const PrEntry> pr_catalog();

// The entry of a dispatch name, compared as a blank-padded field
// ("PR_TMCF " finds "PR_TMCF"); null when the name is not known.
const PrEntry* pr_catalog_find(std::string_view name);

}  // namespace broma
