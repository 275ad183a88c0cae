#pragma once
// The surface observation of one station: the latest or a given report of
// a surface file, as temperature and dew point (F), wind direction and
// speed (knots). Texts are blank-padded fields.
#include <span>
#include <string_view>

namespace broma {

// Reports with more parameters than this are not read.
inline constexpr int kSfcObsMaxParms = 40;

// stnid is a marker character and the station ("@OUN"); curtim "latest"
// (either case, its first six characters) takes the file's last time,
// anything else the first time of the file that it matches. timestr gets
// the time taken. temp, dwpt, drct, sknt are -9999 unless everything
// succeeds; each failure is a trace line on standard output, and a time
// the file lacks gives none (timestr then stays blank).
void getsfcdata_(std::string_view filnam, std::string_view stnid, std::string_view curtim,
                 std::span<char> timestr, float& temp, float& dwpt, float& drct, float& sknt);

}  // namespace broma
