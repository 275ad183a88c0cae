#pragma once
// A small surface file for the tests of the surface-file readers: rows of
// three times, columns of three stations, one part "SFDT" of TMPC DWPC
// DRCT SKNT, plain reals or packed station reports.
#include <string>
#include <vector>

#include "support/dm_writer.h"

namespace broma::test {

struct SfFileOptions {
  bool packed = false;  // "SFDT" as a type-4 part
  bool spri = true, stat = true, std2 = true;
  int machine = 11;
};

struct SfReport {
  int row, col, hhmm;
  std::vector<float> values;  // TMPC DWPC DRCT SKNT
};

// Times 990504/0000, 990504/1200, 990505/0000; stations OUN (72357),
// ABCDEFGH (12345, STD2 "EFGH") and YYC (71877, country CN). OUN reports
// at the first and last time, ABCDEFGH at the second, YYC at the first.
inline const std::vector<SfReport>& sf_reports() {
  static const std::vector<SfReport> r = {{1, 1, 0, {20.5f, 10.5f, 180, 10}},
                                          {3, 1, 2355, {15.5f, 5.0f, 90, 5}},
                                          {2, 2, 1200, {30.0f, -5.0f, 270, 25}},
                                          {1, 3, 5, {-2.5f, -8.0f, 0, 0}}};
  return r;
}

inline DmFileDesc sf_file_desc(const SfFileOptions& o = {}) {
  DmFileDesc d;
  d.machine = o.machine;
  d.ftype = 1;
  d.fsrce = 2;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV"};
  if (o.stat) d.col_keys.push_back("STAT");
  d.col_keys.push_back("COUN");
  if (o.std2) d.col_keys.push_back("STD2");
  if (o.spri) d.col_keys.push_back("SPRI");
  d.rows = {{0, {990504, 0}}, {0, {990504, 1200}}, {0, {990505, 0}}};
  const auto station = [&](const char* id, const char* id2, int stnm, int lat, int lon, int elv,
                           const char* st, const char* co, int pri) {
    DmHeaderDesc h{0, {dm_text(id), stnm, lat, lon, elv}};
    if (o.stat) h.keys.push_back(dm_text(st));
    h.keys.push_back(dm_text(co));
    if (o.std2) h.keys.push_back(dm_text(id2));
    if (o.spri) h.keys.push_back(pri);
    return h;
  };
  d.cols = {station("OUN", "", 72357, 3518, -9744, 357, "OK", "US", 1),
            station("ABCD", "EFGH", 12345, 4000, -10500, 1600, "CO", "US", 2),
            station("YYC", "", 71877, 5110, -11402, 1084, "AB", "CN", 3)};
  const std::vector<int> scale = {-1, -1, 0, 0}, offset = {-1000, -1000, 0, 0}, bits = {12, 12, 9, 8};
  DmPartDesc part{"SFDT", 1, 1, {"TMPC", "DWPC", "DRCT", "SKNT"}, {}, {}, {}};
  if (o.packed) {
    part.type = 4;
    part.scale = scale;
    part.offset = offset;
    part.bits = bits;
  }
  d.parts = {part};
  for (const SfReport& r : sf_reports()) {
    DmRecordDesc rec;
    rec.row = r.row;
    rec.col = r.col;
    rec.header = {r.hhmm};
    if (o.packed) {
      for (int w : dm_pack_report(scale, offset, bits, r.values)) rec.data.push_back(w);
    } else {
      for (float v : r.values) rec.data.push_back(dm_real(v));
    }
    d.records.push_back(rec);
  }
  return d;
}

}  // namespace broma::test
