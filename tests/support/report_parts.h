#pragma once
// An upper-air report in parts, and the merge run over it in the report
// reader's order (no test framework needed).
#include <string>
#include <vector>

#include "zavlib/mr/mr.h"

namespace broma::test {

// Each part is its levels one after another, of the part's width
// (MR_WMAN, MR_WSGT, ...); the count is size / width.
struct ReportParts {
  std::vector<float> ttaa, ttbb, ppbb;  // below 100 mb
  std::vector<float> ttcc, ttdd, ppdd;  // above 100 mb
  std::vector<float> ppaa, ppcc;        // mandatory winds
  std::vector<float> trpa, trpc;        // tropopause
  std::vector<float> mxwa, mxwc;        // maximum wind
  float selv = -9999.0f;
};

// Runs every merge step in order into a fresh record; method 2, 3 or
// anything else (interpolation) picks the height step.
void merge_report(const ReportParts& parts, int method, MrSounding& snd);

// The 12 UTC 22 May 2011 Norman sounding of tests/data cut into parts as
// a station would code it: TTAA the surface and the mandatory levels with
// heights and winds (1000 mb below ground, without temperature), PPBB the
// surface wind at height 0 and the rows at whole thousands of feet as winds
// on height, TTBB the surface and every other row with a temperature,
// TRPA the 190-mb row, MXWA the 197-mb row. False when the file does not
// read.
bool norman_report(ReportParts& parts, std::string* error = nullptr);

// The same sounding's text rows (PRES HGHT TEMP DWPT DRCT SPED).
bool norman_rows(std::vector<std::vector<float>>& rows, std::string* error = nullptr);

inline constexpr float kNormanTropopause = 190.0f;
inline constexpr float kNormanMaxWind = 197.0f;

// True for a text row whose height lies within 1 m of a whole thousand feet.
bool at_thousand_feet(float hght);
// True for a mandatory pressure of TTAA.
bool mandatory_pressure(float pres);

}  // namespace broma::test
