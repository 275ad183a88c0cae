#pragma once
// Map set-up in map mode: a general projection by name, three angles and
// two corners, or a simple map by a short name and the corners; the map
// margins; the queries. Names count by their first 4 characters, compared
// upper-cased; angles and corners in degrees. A successful set-up is saved
// in the current window's state so the window can restore it.
//
// Statuses: -12 not map mode; -13 margins outside the accepted forms; -15
// no map, or a name outside the tables; -16 a corner latitude beyond 90 or
// an unusable plane rectangle.
#include <array>
#include <span>
#include <string_view>
#include "plot/transform/projection_table.h"

namespace broma {

// Projections of the general set-up: the rows of the projection table.
using MapProjection = ProjectionRecord;
// "CED", "MER", "MCD", "AED", "STR", "ORT", "LEA", "GNO", "LCC", "SCC", "TVM",
// "UTM"; null for any other name.
const MapProjection* map_projection(std::string_view name);

// The central longitude of a simple map or grid between its corner
// longitudes (normalised; equal corners face the opposite meridian).
float central_longitude(float west, float east);

// The general projection and angles a simple name (upper-cased, as
// gsmmap takes it) stands for, with c as the central longitude; false for a
// name outside the table ("DEF" included).
bool simple_projection(std::string_view name, float c, std::string_view& general,
                       std::array<float, 3>& angles);

// Every failure leaves no map (mset false, mtype 0), -12 included.
void gsmprj(std::string_view proj, float angl1, float angl2, float angl3, float dlatll,
            float dlonll, float dlatur, float dlonur, int& iret);

// "CED", "MCD", "MER", "NPS", "SPS", "LCC", "SCC", "UTM", "NOR", "SOR" with
// the central longitude taken from the corners; "DEF" keeps the map defined
// (0, or -15 without one). A refusal (-12, an unknown name) keeps the map.
void gsmmap(std::string_view proj, float dlatll, float dlonll, float dlatur, float dlonur,
            int& iret);

// What the last gsmprj stored; proj is filled to its size.
void gqmprj(std::span<char> proj, float& angl1, float& angl2, float& angl3, float& dlatll,
            float& dlonll, float& dlatur, float& dlonur, int& iret);

// The simple name gsmmap was given and the corners; -15 unless the map is a
// simple one.
void gqmmap(std::span<char> proj, float& dlatll, float& dlonll, float& dlatur, float& dlonur,
            int& iret);

// Margins left, bottom, right, top: all in [0, 1) (fractions of the view)
// or each 0 or at least 1 (characters of the current text size).
void gsmmgn(float xl, float yb, float xr, float yt, int& iret);
void gqmmgn(float& xl, float& yb, float& xr, float& yt, int& iret);

// Checks the corners and runs the projection class's set-up.
void updmap(int& iret);
// The set-up of the transverse projections (TVM, UTM).
void updmer(int& iret);

// Stores accepted margins as gsmmgn does, whatever the mode: a new window
// starts with no margins in either mode.
void store_map_margins(float xl, float yb, float xr, float yt);

}  // namespace broma
