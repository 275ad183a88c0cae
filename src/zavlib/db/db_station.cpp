/*
 * Turns search keys into area texts and handles station information queries. db_getgarea_ picks
 * the form of the text from the number, order and names of the keys. db_getstinfo_ puts an area
 * text and its other settings into the shared dbquery record before asking for a script. Those
 * settings stay there, so a later query that keeps its plug-in takes ePlugIn from here.
 */
#include <cstring>
#include <string>

#include "common/field.h"
#include "common/strformat.h"
#include "zavlib/db/db.h"
#include "zavlib/db/db_detail.h"

namespace broma {

namespace {

// The first n characters packed in a key value, up to a NUL or blank end.
std::string packed_text(int value, std::size_t n) {
  char c[4];
  std::memcpy(c, &value, 4);
  // n is held to 4, the bytes copied from the key value; with n = 2 the bytes "COLO" give "CO".
  return std::string(fsig(std::string_view(c, std::min<std::size_t>(n, 4))));
}

bool is(std::span<const std::string> names, std::size_t i, std::string_view key) {
  return i < names.size() && fequal(fsig(names[i]), key);
}

}  // namespace

void db_getstinfo_(std::string_view queryType, std::string_view zavArea, int, std::string& stInfo,
                   int& lStInfo, int& iret) {
  stInfo.clear();
  lStInfo = 0;
  iret = DB_FAILED;
  if (queryType != "stidqry" && queryType != "stnmqry") {
    db_detail::message(DB_BAD_QUERY_TYPE, queryType);
    return;
  }
  dbquery.ePlugIn = "obs";
  dbquery.eLibClass = "TirvexAreaRequest";
  dbquery.gArea = std::string(zavArea);
  std::string script;
  int ier = 0;
  db_getQueryText(queryType, script, ier);
  // The script language has no form for station queries.
  if (ier != 0) db_detail::message(DB_NO_SCRIPT, " ");
}

void db_getgarea_(int nkeys, std::span<const std::string> keynam, std::span<const int> iloval,
                  std::span<const int> ihival, std::string& garea, int& iret) {
  // iret is 0 on every path; garea keeps its earlier text when an array is shorter than nkeys or
  // no form matches.
  iret = 0;
  const std::size_t n = static_cast<std::size_t>(nkeys > 0 ? nkeys : 0);
  if (n > keynam.size() || n > iloval.size() || n > ihival.size()) return;
  if (n == 1 && is(keynam, 0, "STAT")) {
    garea = "@" + packed_text(iloval[0], 2);
  } else if (n == 1 && is(keynam, 0, "COUN")) {
    garea = "@" + packed_text(iloval[0], 2) + ":c";
  } else if (n == 1 && (is(keynam, 0, "SELV") || is(keynam, 0, "SLAT") || is(keynam, 0, "SLON") ||
                        is(keynam, 0, "SPRI"))) {
    // The stored integers go in unscaled: SELV from 100 to 500 gives "SELV:100:500".
    garea = std::string(fsig(keynam[0])) + ":" + strformat("%d", iloval[0]) + ":" + strformat("%d", ihival[0]);
  } else if (n == 2 && is(keynam, 0, "SLAT") && is(keynam, 1, "SLON")) {
    // Hundredths become degrees, both lows before both highs: SLAT 3500 to 4200 with SLON -10500
    // to -9000 gives "35.00;-105.00;42.00;-90.00".
    garea = strformat("%.2f;%.2f;%.2f;%.2f", iloval[0] / 100.0, iloval[1] / 100.0, ihival[0] / 100.0,
                      ihival[1] / 100.0);
  } else if ((n == 2 && is(keynam, 0, "STID") && is(keynam, 1, "STD2")) || (n >= 1 && is(keynam, 0, "COL"))) {
    garea = "@" + packed_text(iloval[0], 4);
  }
}

}  // namespace broma
