#pragma once
// What the data chooser lists of a sounding file: its times, and the
// stations that reported at one of them with their positions. Texts are
// blank-padded fields; every list stops at the room its spans give.
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int kZavMaxTimes = 200;
inline constexpr int kZavMaxStations = 2000;

// The times of snfile (YYMMDD/HHMM), at most 200, into the fields of
// time_list (16 characters in the chooser). ntimf is 0 first; iret is the
// status of the open, else that of the close.
void get_zav_times_(std::string_view snfile, std::span<std::string> time_list, int& ntimf, int& iret);

// The stations of snfile with data at time_dat, in file order, at most
// 2000: each entry (18 characters in the chooser) is the identifier in 8
// characters, two blanks and the station number in 6, with its latitude
// and longitude beside it. counin is not used. A file that does not open
// lists nothing (after an "SN_OPNF" message); a time the file lacks lists
// nothing (after an "SN_STIM" message).
void get_zav_stns_(std::string_view snfile, std::string_view counin, std::string_view time_dat,
                   std::span<std::string> stn_list, int& nstns, std::span<float> sta_lat,
                   std::span<float> sta_lon);

// The older whole-sounding reader, which nothing calls: at the first time
// dattim names, the first station of area with data; its levels as PRES
// TMPC DWPC DRCT SPED HGHT and OMEG (OMEG / 1000, missing kept), or HGHT
// again when the file has no OMEG, seven values a level into rdata, whole
// levels only. It has no status: a failure is its message ("QORVAL" -3 no
// parameter, -12 no level, -9 no sounding, and those of the listing
// helpers) with numlev 0. The file is closed on every path.
void get_zav_snd_(std::string_view snfile, std::string_view dattim, std::string_view area,
                  std::span<float> rdata, int& numlev);

}  // namespace broma
