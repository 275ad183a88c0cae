#pragma once
// The plotting package's set-up for an application, from short user texts:
// PROJ and GAREA make the map, graph or image, PANEL the view and its
// outline, MAP the outlines of each "$MAPFIL" file, LATLON the
// latitude/longitude lines or the graph's axes, and a title line in the
// margins. Texts are blank-padded. Failures are written as messages
// ("GG", "IM", "VUDERE") before the routines return.
#include <span>
#include <string_view>

namespace broma {

// Statuses (iret).
inline constexpr int GG_NO_MODE = -1;          // gg_wstr: neither map nor graph mode
inline constexpr int GG_BAD_AREA = -2;         // gg_maps: area or image sub-area not valid
inline constexpr int GG_INIT_FAILED = -3;      // gg_init: the package did not start
inline constexpr int GG_GRAPH_REFUSED = -4;    // gg_sgrf: the graph was refused
inline constexpr int GG_PROJ_REFUSED = -5;     // gg_maps: projection refused; gg_sgrf: no graph name
inline constexpr int GG_WINDOW_FAILED = -6;    // gg_motf: the window device failed
inline constexpr int GG_OUTLINE_FAILED = -7;   // gg_dmap: the outlines could not be drawn
inline constexpr int GG_BAD_REGION = -9;       // gg_box: bad region or no bounds for it
inline constexpr int GG_BAD_PANEL = -10;       // gg_panl: view not recognised
inline constexpr int GG_VIEW_REFUSED = -11;    // gg_panl: view refused
inline constexpr int GG_LATLON_FAILED = -13;   // gg_dltn: latitude/longitude lines failed
inline constexpr int GG_NO_IMAGE = -15;        // gg_maps: image file not identified

// Starts the package in mode 1 (map) or 2 (graph).
void gg_init(int mode, int& iret);

// Makes the window registered under that name with the X driver the
// plotting device ("XWP").
void gg_motf(std::string_view window, int& iret);

// Sets the plot up from PROJ and GAREA: a graph for "LIN", "LOG", "KAP" and
// "POL", an image for "SAT" and "RAD" (imgfil the file), any other name a
// map. A map equal to the one set (name and corners, and angles when given)
// is not set again; the margins always end as parsed. idrpfl: the image
// display flag (2 unless an image: 0, 1 for "|D", 2 for "|ND").
void gg_maps(std::string_view proj, std::string_view garea, std::string_view imgfil, int& idrpfl,
             int& iret);

// The projection part of PROJ: name (cprj, 4 characters), angles (3),
// margins (4) and whether angles were given. iret 0.
void gg_proj(std::string_view proj, std::span<char> cprj, std::span<float> angle,
             std::span<float> zmarg, bool& angflg, int& iret);

// A graph from its name and the graph GAREA "xl;yb;xr;yt;ratio".
void gg_sgrf(std::string_view proj, std::string_view garea, int& iret);

// Sets the view from PANEL and outlines it when a colour is given.
void gg_panl(std::string_view panel, int& iret);

// Outlines region "D", "N", "V" or "P" (first character) in a colour, line
// type and width (0 width: 1); colour 0 draws nothing.
void gg_box(std::string_view region, int icolor, int ilntyp, int ilnwid, int& iret);

// A text centred in the view, in the margin: line > 0 counted down from the
// top of the top margin, 0 and -1 the lowest line of the bottom margin, -2,
// -3, ... the lines above it.
void gg_wstr(std::string_view string, int line, int& iret);

// Draws every outline file of "$MAPFIL" with the attributes of MAP;
// iret is the last file's.
void gg_map(std::string_view map, int& iret);

// One outline file (a file name or an alias of "mapfil.tbl") in a colour,
// line type and width, with point reduction when mapflt is 1.
void gg_dmap(std::string_view mapfil, int mapcol, int maptyp, int mapwid, int mapflt, int& iret);

// Parses LATLON and draws the lines (map mode) or the axes (graph mode).
void gg_ltln(std::string_view latlon, int& iret);

// Latitude/longitude lines, or the graph's axes and grid: ifreq the label
// frequencies, dlltln the spacings, aloc the label positions (2 each).
// iret is set only on failure. Each graph axis takes at most 64 values.
void gg_dltn(int lincol, int lintyp, int linwid, std::span<const int> ifreq,
             std::span<const float> dlltln, std::span<const float> aloc, int ifrmat, int& iret);

}  // namespace broma
