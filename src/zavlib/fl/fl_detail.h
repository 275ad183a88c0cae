#pragma once
// Helpers shared by the numbered-file routines.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace broma::fl_detail {

// The numbered-file inquiry without an output field: found = the name that
// exists (as written, expanded or lower-cased), empty when none.
bool inquire(std::string_view filnam, std::string& found);

// Reads count whole records from record first (1-based) of a direct-access
// handle with one read, their bytes laid over the pieces in turn (at most
// four, adding up to the records' length). The number of whole records
// read, fewer where the file ends (or a read fails) first; -1 for a handle
// that is not direct access or pieces that do not fit the records.
int read_records(int lun, int first, int count, std::span<const std::span<std::byte>> pieces);
// Whether the file of a direct-access handle holds records 1 .. last
// whole: its size as known, asked again only when that seems too short.
bool holds_records(int lun, int last);

}  // namespace broma::fl_detail
