#pragma once
// The sounding-listing helpers: each turns one user input of a listing
// (file, levels, parameters, times) into the state the sounding-file
// library and the parameter-conversion engine need, and does nothing when
// the input has not changed. Call snlfil_ first (it starts parameter
// conversion), then snllev_, snldat_ and snlprm_ in any order. Texts are
// blank-padded fields; messages go to group "QORVAL" unless said.
//
// sndata_ is the listing reader of our own that get_zav_snd_ uses
// (docs/sounding-listing.md).
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int kSnlMaxLevels = 500;
inline constexpr int kSnlMaxParms = 44;
inline constexpr int kSnlMaxTimes = 200;
inline constexpr std::size_t kSnlCondition = 20;  // condition texts of the parameter lists

// Statuses and message numbers.
inline constexpr int QORVAL_FAILED = -1;           // the helper failed (after its messages)
inline constexpr int QORVAL_NO_PARMS = -3;         // no parameter to list
inline constexpr int QORVAL_NOT_COMPUTABLE = -4;   // a level parameter cannot be computed
inline constexpr int QORVAL_CHARACTER = -5;        // a level parameter is character-valued
inline constexpr int QORVAL_NO_COORD = -6;         // the vertical coordinate cannot be computed
inline constexpr int QORVAL_STN_NOT_COMPUTABLE = -7;
inline constexpr int QORVAL_STN_CHARACTER = -8;
inline constexpr int QORVAL_NO_SOUNDING = -9;      // the sounding cannot be read
inline constexpr int QORVAL_NO_LEVELS = -12;       // no level to list

// Makes snfile the open sounding file. snfcur (in/out) names the file open
// now and isnfln (in/out) its DM file number (0 none): the same non-blank
// name gives newfil false and nothing else. Otherwise the open file is
// closed, snfile opened (sn_opnf_) and parameter conversion started for
// its parameters; newfil true. -1 when the open fails (the open reported
// it) or the conversion does not start ("PC" message; the file is closed,
// isnfln 0, snfcur blank).
void snlfil_(std::string_view snfile, std::span<char> snfcur, int& isnfln, bool& newfil, int& iflsrc,
             std::span<std::string> prmdst, int& npmdst, int& ivert, bool& mrgflg, int& iret);

// Levels and vertical coordinate: voutc the coordinate ("DSET" the file's
// own, ivert), nlev levels in rlevel (at most 500) of type levtyp, lvert
// its number; the mandatory-only mode of the file and of parameter
// conversion follows "/MAN"; nparts the report parts needed (0 none, 1
// mandatory below 100 mb, 2 mandatory below and above, 3 all below, 4
// all). iret is the level parser's status (a blank level text is 0 with no
// levels); a failure is reported under "LV".
void snllev_(int isnfln, std::string_view levels, std::string_view vcoord, int ivert, int& nlev,
             std::span<float> rlevel, int& levtyp, std::span<char> voutc, int& lvert, int& nparts,
             int& iret);

// The level parameters snparm (the coordinate vcoord first, "DSET" every
// file parameter) and station parameters stndex, defined in parameter
// conversion with their conditions; those that cannot be computed or are
// character-valued are reported and dropped. nparms 0 when only the
// coordinate is left, or after -6. iret the status of the first level
// definition (0 with no level parameters).
void snlprm_(std::string_view snparm, std::string_view stndex, std::string_view vcoord,
             std::span<const std::string> prmdst, int npmdst, int& nparms, std::span<std::string> prmlst,
             int& nstnp, std::span<std::string> stnprm, int& iret);

// The times of file iflno that dattim (upper-cased in place) names, unless
// it equals datcur (in/out) and is neither "LIST" nor blank and the file is
// not new. -1 when the times cannot be listed ("SN" message) or dattim
// names none; datcur is then blank.
void snldat_(int iflno, std::span<char> dattim, bool newfil, std::span<char> datcur, int& ntime,
             std::span<std::string> times, int& iret);

// ---- The listing reader of get_zav_snd_ ---------------------------------

inline constexpr int SNDATA_NO_TIME = -1;        // no time given, or the file lacks it
inline constexpr int SNDATA_BAD_LEVELS = -2;     // levels other than all levels in pressure
inline constexpr int SNDATA_NO_STATION = -3;     // no station of the area has data at the time
inline constexpr int SNDATA_NO_REPORT = -4;      // the report does not read
inline constexpr int SNDATA_NO_CONVERSION = -5;  // parameter conversion refused the station

// At the first of the times, the first station of the file's area with
// data: its report read as the loader reads it, then the nparms level
// parameters defined by snlprm_ at every level of the report, level after
// level into rdata. Only whole levels are written; numlev counts them.
void sndata_(int isnfln, int ntime, std::span<const std::string> times, int nlev,
             std::span<const float> rlevel, int levtyp, int lvert, int nparms, std::span<float> rdata,
             int& numlev, int& iret);

}  // namespace broma
