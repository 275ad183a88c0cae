#pragma once
// Surface files: DM files of type 1 holding one surface report per (time,
// station). Open a file, list its times, select a station and step through
// its report times or go to one, read the station's header and its report,
// close. The state of each open file is in sfcmn, indexed by DM file
// number - 1; zavbdta.isfcfn marks the slots holding a surface file.
// Texts are blank-padded fields.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int kSfMaxParms = 44;

// Statuses.
inline constexpr int SF_NO_REPORT = 1;       // sf_rdat_: the cell holds no report
inline constexpr int SF_OPEN_FAILED = -2;    // the DM open failed
inline constexpr int SF_NOT_OPEN = -3;       // file number not 1..3 or no surface file there
inline constexpr int SF_NOT_SURFACE = -6;    // not type 1, no data part, or bad keys
inline constexpr int SF_NO_CURRENT = -7;     // no current row or column
inline constexpr int SF_NO_MORE = -9;        // no more times for the station
inline constexpr int SF_NO_STATION = -10;    // the station is not in the file
inline constexpr int SF_NO_TIME = -11;       // the station has no report at that time
inline constexpr int SF_CLOSE_FAILED = -12;
inline constexpr int SF_TIME_LIST = -14;     // the DM time list failed
inline constexpr int SF_NO_STATION_SET = -18;
inline constexpr int SF_BLANK_NAME = -22;

struct SfCmn {
  std::array<std::string, 3> dttype;  // side of DATE and TIME: "ROW" or "COL" (4 characters)
  std::array<std::string, 3> sttype;  // side of the station keys
  std::array<int, 3> kdate{}, ktime{};
  // Station-key words, 0 when absent (SWFO and WFO2 are only recorded).
  std::array<int, 3> kstid{}, kstd2{}, kstnm{}, kslat{}, kslon{}, kselv{}, kstat{}, kcoun{},
      kspri{}, kswfo{}, kwfo2{};
  std::array<int, 3> krow{}, kcol{};  // the current report, 0 none
  std::array<std::string, 3> curtim;  // YYMMDD/HHMM of the current report (20 characters)
  std::array<std::string, 3> curstn;  // the station selected, as given (8 characters)
  std::array<int, 3> kparm{};
  std::array<bool, 3> timset{}, stnset{}, ftmset{};
  SfCmn();
};

extern SfCmn sfcmn;

// Opens an existing surface file: its DM file number, the label's data
// source and the data part's parameters (parms holds 4-character names;
// nparm is the part's count). The data part is "SFDT", or "SFTX" in a file
// of data source 100 with a single part. -22 blank name, -2 the DM open
// failed, -6 not a surface file (each after its message).
void sf_opnf_(std::string_view filnam, bool wrtflg, int& isffln, int& iflsrc, int& nparm,
              std::span<std::string> parms, int& iret);
void sf_ofil_(std::string_view filnam, bool wrtflg, bool shrflg, int& isffln, int& iflsrc,
              int& nparm, std::span<std::string> parms, int& iret);

void sf_clos_(int isffln, int& iret);
void sf_chkf_(int isffln, int& iret);

// The file's times (YYMMDD/HHMM), at most maxtim.
void sf_gtim_(int isffln, int maxtim, int& ntime, std::span<std::string> timlst, int& iret);

// Restarts the iteration; no report is current.
void sf_begs_(int isffln, int& iret);

// Station text to search key: "STNM" and the number, or "STID" and the
// first 8 characters packed in two words.
void sf_stid_(std::string_view stn, std::span<int> istn, std::span<char> keynam, int& iret);

// The row or column of station stid (istid, keynam: its key); staflg
// tells whether it is in the file. iret 0 (-3 for a file not open).
void sf_cstn_(int isffln, std::string_view stid, std::span<int> istid, std::span<char> keynam,
              bool& staflg, int& irowcl, int& iret);

// Selects station stn (any case) for time stepping; -10 not in the file.
void sf_tstn_(int isffln, std::string_view stn, int& iret);

// Goes to the selected station's report at dattim, which comes back as the
// time found. -18 no station selected, -11 no report at that time.
void sf_ttim_(int isffln, std::span<char> dattim, int& iret);

// The selected station's next report time. -18, -9 at the end (and after).
void sf_tnxt_(int isffln, std::span<char> dattim, int& iret);

// Header of the current report's station. -7 none current.
void sf_qstn_(int isffln, std::span<char> stid, int& istnm, float& slat, float& slon,
              float& selv, int& ispri, std::span<char> stat, std::span<char> coun, int& iret);

// The current report: kparm values (as many as data holds) and the report
// time. +1 the cell holds no report; -7 none current; another DM failure
// gives its status. The values and the time are -9999 whenever nothing
// was read.
void sf_rdat_(int isffln, std::span<float> data, int& ihhmm, int& iret);

// Closes every open surface file and clears the record.
void reset_sf_state();

}  // namespace broma
