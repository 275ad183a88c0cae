#pragma once
// Sounding files: DM files of type 2 holding one report per (time,
// station), either merged (one part "SNDT") or as the separate parts of
// coded upper-air reports. Open a file, list its times, select a time and
// a station or step through the stations, test for data, close; and the
// mandatory-levels-only merge. The state of each open file is in sncmn,
// indexed by DM file number - 1. Texts are blank-padded fields.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int kSnMaxLevels = 500;
inline constexpr int kSnMaxParms = 44;

// Statuses.
inline constexpr int SN_OPEN_FAILED = -2;     // the DM open failed
inline constexpr int SN_NOT_OPEN = -4;        // file number not 1..3 or no sounding file there
inline constexpr int SN_NOT_SOUNDING = -7;    // not type 2, no usable part, or bad keys
inline constexpr int SN_NO_STATION_SET = -8;  // no row or no column selected
inline constexpr int SN_NO_MORE = -9;         // no more stations
inline constexpr int SN_NO_STATION = -11;     // the station is not in the file
inline constexpr int SN_NO_TIME = -12;        // the time is not in the file
inline constexpr int SN_CLOSE_FAILED = -13;
inline constexpr int SN_TIME_LIST = -14;      // the DM time list failed
inline constexpr int SN_NO_TIME_SET = -19;    // no time selected
inline constexpr int SN_BLANK_NAME = -24;
inline constexpr int SN_BAD_COORD = -25;      // first "SNDT" parameter no vertical coordinate

struct SnCmn {
  std::array<std::string, 3> dttype;  // side of DATE and TIME: "ROW" or "COL" (4 characters)
  std::array<std::string, 3> sttype;  // side of the station keys
  std::array<int, 3> kdate{}, ktime{};
  std::array<int, 3> kstid{}, kstnm{}, kslat{}, kslon{}, kselv{}, kstat{}, kcoun{}, kstd2{};
  std::array<int, 3> krow{}, kcol{};  // the selected time and station, 0 none
  std::array<int, 3> kparm{};         // values per level
  std::array<bool, 3> timset{}, ftmset{}, stnset{};
  std::array<std::string, 3> curtim;  // 20 characters
  std::array<std::string, 3> curstn;  // 8 characters
  std::array<std::array<int, 2>, 3> icrstn{};
  std::array<bool, 3> mrgtyp{};       // merged soundings ("SNDT")
  std::array<bool, 3> taflg{}, tbflg{}, pbflg{}, tcflg{}, tdflg{}, pdflg{}, paflg{}, pcflg{};
  std::array<bool, 3> manflg{};       // mandatory levels only
  std::array<int, 3> imrtyp{};        // height method of the merge
  std::array<float, 3> shght{};       // elevation of the current station (m)
  std::array<bool, 3> dhdflg{};
  std::array<std::array<int, kSnMaxLevels>, 3> mdtype{};  // level types of the report read last
  std::array<int, 3> isnlev{};        // levels of the report read last
  SnCmn();
};

extern SnCmn sncmn;

// Opens an existing sounding file: its DM file number, data source, the
// "SNDT" parameters of a merged file or the six mandatory names otherwise
// (parms holds 4-character names), the vertical coordinate (1 pressure,
// 2 potential temperature, 3 height) and whether it is merged.
void sn_opnf_(std::string_view filnam, bool wrtflg, int& isnfln, int& iflsrc, int& nparm,
              std::span<std::string> parms, int& ivert, bool& mrgdat, int& iret);
void sn_ofil_(std::string_view filnam, bool wrtflg, bool shrflg, int& isnfln, int& iflsrc,
              int& nparm, std::span<std::string> parms, int& ivert, bool& mrgdat, int& iret);

// Recognises the parts of an unmerged file (-7 none usable).
void sn_ckua_(int isnfln, int& nparm, std::span<std::string> parms, int& iret);

// The five fixed parameter lists: mandatory (6), significant temperature
// (3), significant wind (3), tropopause (5), maximum wind (3).
void sn_mspm_(std::span<std::string> mandpm, std::span<std::string> sigtpm,
              std::span<std::string> sigwpm, std::span<std::string> troppm,
              std::span<std::string> maxwpm, int& iret);

void sn_clos_(int isnfln, int& iret);
void sn_chkf_(int isnfln, int& iret);

// The file's times (YYMMDD/HHMM), at most maxtim.
void sn_gtim_(int isnfln, int maxtim, int& ntime, std::span<std::string> timlst, int& iret);

// Selects a time; a time not in the file (-12) keeps the earlier selection.
void sn_stim_(int isnfln, std::string_view dattim, int& iret);
void sn_ctim_(int isnfln, int idate, int itime, bool& timflg, int& iret);
void sn_begs_(int isnfln, int& iret);

// Selects the station stn (a number when it reads as one, else an
// identifier of up to 8 characters, any case) at the selected time.
void sn_sstn_(int isnfln, std::string_view stn, std::span<char> stid, int& istnm, float& slat,
              float& slon, float& selv, int& iret);
// Station text to search key: "STNM" and the number, or "STID" and the
// first 8 characters packed in two words.
void sn_stid_(std::string_view stn, std::span<int> istn, std::span<char> keynam, int& iret);
// The next station at the selected time that passes the file's searches.
void sn_snxt_(int isnfln, std::span<char> stid, int& istnm, float& slat, float& slon, float& selv,
              int& iret);

// Whether the selected station has data at the selected time.
void sn_qdat_(int isnfln, bool& datflg, int& iret);
void sn_mand_(int isnfln, bool mandat, int& iret);

// The mandatory-levels-only merge: dattt's ntt levels of PRES TEMP DWPT
// DRCT SPED HGHT go into datman from level jlev on, then the npp wind levels
// of datpp (PRES DRCT SPED) fill missing winds of equal pressure and the
// rest are appended. At most 500 levels (and what datman holds). iret 0.
void sn_mman_(bool above, int jlev, std::span<const float> datpp, int npp,
              std::span<const float> dattt, int ntt, std::span<float> datman, int& nlev, int& iret);

// An open sounding file: closed when the owner goes (its status then not
// looked at), unless closed first.
class OpenSoundingFile {
 public:
  explicit OpenSoundingFile(int isnfln) : isnfln_(isnfln) {}
  OpenSoundingFile(const OpenSoundingFile&) = delete;
  OpenSoundingFile& operator=(const OpenSoundingFile&) = delete;
  ~OpenSoundingFile() {
    int ier = 0;
    if (isnfln_ > 0) sn_clos_(isnfln_, ier);
  }
  int close() {
    int ier = 0;
    sn_clos_(isnfln_, ier);
    isnfln_ = 0;
    return ier;
  }

 private:
  int isnfln_;
};

// Closes every open sounding file and clears the record.
void reset_sn_state();

// The report of the selected time and station of an open sounding file as
// one profile: the merged part "SNDT" as stored, or the separate parts of
// a coded upper-air report (mandatory, significant temperature and wind,
// mandatory wind, tropopause and maximum wind; below and above 100 mb)
// merged into PRES TEMP DWPT DRCT SPED HGHT levels.
//
// Each part is read into a table of its own room: 500 levels for the
// significant parts, 30 for the others. A part that does not fit its table
// ends the read with SN_PART_TOO_LONG; nothing is stored beyond a table.

// Statuses of the report read.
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

}  // namespace broma
