#pragma once
// Helpers shared by the DM sources.
#include <cstdint>
#include <span>
#include <string_view>

#include "zavlib/dm/dm.h"

namespace broma::dm_detail {

inline constexpr std::string_view kDmLabel = "TIRVEX DATA MANAGEMENT FILE ";
inline constexpr std::string_view kDbLabel = "TIRVEX V2 DATABASE INTERFACE";

inline bool file_number_ok(int iflno) { return iflno >= 1 && iflno <= kDmMaxFiles; }

// Integer words need their bytes reversed.
inline bool ints_reversed(const DmLabl& l) { return l.kmachn != kDmOwnMachine && l.kvmst != mvmst; }

// Reads with the file's machine type set to ours, so nothing is reversed;
// the type is restored on every path.
class OwnMachineScope {
 public:
  explicit OwnMachineScope(DmLabl& l) : l_(l), saved_(l.kmachn) { l_.kmachn = kDmOwnMachine; }
  ~OwnMachineScope() { l_.kmachn = saved_; }
  OwnMachineScope(const OwnMachineScope&) = delete;
  OwnMachineScope& operator=(const OwnMachineScope&) = delete;

 private:
  DmLabl& l_;
  int saved_;
};

// Reads n words from word isword with their bytes in our order but no
// missing-value step: packed bit patterns are no integers. Status as the
// word readers.
int read_packed(int iflno, std::int64_t isword, std::span<int> out);

// Empties the search state of a file (no primary search, no conditional
// searches, iteration at the start).
void clear_search(int iflno);

}  // namespace broma::dm_detail
