#pragma once
// Helpers shared by the DM sources.
#include <cstdint>
#include <span>
#include <string>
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
// Packed words and reals (as dm_rflt_ gives them) read straight from the
// file, the record cache left as it is: for a long run read once.
int read_packed_direct(int iflno, std::int64_t isword, std::span<int> out);
int read_reals_direct(int iflno, std::int64_t isword, std::span<float> out);
// Whether the file's reals are converted by a rule that refuses some
// values (VAX reals), so that a read fails by what one value holds.
bool reals_may_refuse(int iflno);
// 0 when the file holds every word up to the last (from 1), else the
// failed read's status and message.
int words_held(int iflno, std::int64_t last);

// Empties the search state of a file (no primary search, no conditional
// searches, iteration at the start).
void clear_search(int iflno);

// ---- Database branches: the operations on a pseudo-file's number ----

// File type and source from the data source; a grid source takes its
// model from the file name ("dir/MODEL_rest", else -1) and shows the keys
// of a grid file.
int db_open(std::string_view filnam, int iflno, int& iftype, int& ifsrce);
void db_ltim(std::span<char> dttype, int& ildate, int& iltime, int& iret);
// Station key words in the order STID, STNM, SLAT, SLON, SELV, STAT, COUN,
// STD2, SPRI, SWFO, WFO2 (words 1 to 9, the last two 0).
void db_lstn(std::span<char> sttype, std::span<int* const> locs, int& iret);
void db_gtim(int maxtim, int& ntime, std::span<std::string> timlst, int& iret);
void db_csrc(int nkeys, std::span<const std::string> keynam, std::span<const int> iloval,
             std::span<const int> ihival, int& iret);
void db_next(int& irow, int& icol, int& iret);
void db_srch(std::string_view type, int nkey, std::span<const int> keyval, int& irwcl, int& iret);
void db_rclh(std::span<int> iheadr, int& iret);
void db_part(std::string_view prtnam, int& lenhdr, int& ityprt, int& nparms, std::span<std::string> prmnam,
             std::span<int> iscale, std::span<int> ioffst, std::span<int> nbits, int& iret);
// The navigation block (256 words) of the server's navigation text, and
// the grid size; false for a text that gives none.
bool db_navigation(std::string_view text, std::span<float> block, int& kx, int& ky);
void db_rdtr(std::string_view part, std::span<int> idthdr, std::span<float> rdata, int& nword, int& iret);
// Points first .. first + rdata.size() - 1 of the server's grid, read
// whole and cut; npts the points the reply held.
void db_rdtr_range(std::string_view part, std::span<int> idthdr, std::int64_t first, std::span<float> rdata,
                   int& npts, int& iret);

}  // namespace broma::dm_detail
