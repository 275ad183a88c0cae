#pragma once
// The road from a sounding file (or a model grid file) to the current
// sounding: load_sounding2 reads one station's report at one time through
// getsndg_, builds the record, makes it current, converts its units and
// adds it to the history.
#include <span>
#include <string_view>

namespace broma {

// Values the reader's buffer holds: level after level, one a column.
inline constexpr int kLoadBufferValues = 8192;

// Status of load_sounding2 for a refused request: a null text, a type
// other than 1, 2 or 3, or no record (no levels, no memory).
inline constexpr int LOAD_REFUSED = -1;

// The columns read for a sounding type; empty for a type not loaded here.
std::string_view load_columns(int type);

// Installs station's report at time from file (types 1 and 3: a sounding
// file; 2: a model grid file) as the current sounding and the newest of
// hist. 0; LOAD_REFUSED; otherwise the reader's status, after a message
// on standard error. On any nonzero return the current sounding and the
// history are as they were.
int load_sounding2(const char* file, const char* time, const char* station, int type);

// The message group ("SN", "PC", "ST") of the library step whose status
// the last getsndg_ returned; empty after a success or when no library
// step failed (a refused request, the model road).
std::string_view load_failure_group();

// The reader. filnam, parmstr (";"-separated columns), dattim
// (YYMMDD/HHMM) and stn are blank-padded texts. data gets nlvl levels of
// one value a column (-9999 where a column cannot be computed); psfc to
// sspd are the model surface (model road only; mb, C, C, m, degrees, m/s);
// slat, slon the station position. Everything missing first; nlvl is 0
// unless ier is 0. Traces go to standard output.
void getsndg_(std::string_view filnam, std::string_view parmstr, std::string_view dattim, std::string_view stn,
              int stype, std::span<float> data, int& nlvl, float& psfc, float& sfct, float& sfctd, float& sfch,
              float& sdir, float& sspd, float& slat, float& slon, int& ier);

}  // namespace broma
