#pragma once
// The hardcopy page's device: a plot file of HP-GL/2 commands wrapped in PCL
// escapes, drawn in plotter units (1016 per inch) with x to the right and y
// down from the top of the page. Every command that carries a point writes x
// and 10126 - y; coordinates outside 16 bits are held to the int16 limits.
//
// Numbers are written the same whatever the process locale is.
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/render/canvas.h"
#include "app/render/layout.h"
#include "common/stdio_file.h"

namespace broma {

// The page's diagrams; fixed.
inline constexpr SkewTLayout hsk = {500, 850, 5636, 5986, 100, 70, 60, 1};
inline constexpr HodoLayout hho = {3500, 850, 5636, 2950, 0, 0, 120, 20};

// The plotter's Y of a page y.
inline constexpr int kPageFlip = 10126;

// The plot file's name in the program's work directory.
inline constexpr std::string_view kPlotFileName = "bromahpgl.plt";

using PlotFile = StdioFile;

// Line types of hpselect_pen.
inline constexpr int kLineSolid = 9;
inline constexpr int kLineDashed = 10;  // long dashes
inline constexpr int kLineDotted = 11;  // short dashes
inline constexpr int kLineAdaptive = -2;

// The plot file's path in the program's work directory (empty without one).
std::string plot_file_path();

// Creates the plot file afresh (an earlier file or link of that name is
// removed first; a link is never followed) for writing. Null on failure,
// with errno set.
PlotFile open_printer();

void hpgl_setup(std::FILE* fp);
void hpselect_pen(std::FILE* fp, int pen, int ltype, int shading, float width);
void hpmoveto(std::FILE* fp, int x, int y);
void hplineto(std::FILE* fp, int x, int y);
// fill 1: filled with the shading (percent); otherwise outline only.
void hprectangle(std::FILE* fp, int x1, int y1, int x2, int y2, int fill, int shading);
// kind 1: filled with the fill type in force; 2: filled at .3 %; otherwise
// outline only.
void hptriangle(std::FILE* fp, int x1, int y1, int x2, int y2, int x3, int y3, int kind);
void hpcircle(std::FILE* fp, int x, int y, int radius);
// The shapes by a fill record: the same commands as the forms above, a
// see-through fill turning transparency on before it fills.
void hprectangle(std::FILE* fp, const PageBox& box, const PageFill& fill);
void hptriangle(std::FILE* fp, PagePoint a, PagePoint b, PagePoint c, const PageFill& fill);
// Closed back to its first point.
void hppolygon(std::FILE* fp, std::span<const PagePoint> points, const PageFill& fill);
void hptransparent(std::FILE* fp, bool on);
void hpcliprgn(std::FILE* fp, int x1, int y1, int x2, int y2);
// The whole page.
void hpclip_page(std::FILE* fp);

// Text with its lower left corner at (x, y); size in points, weight 0
// (medium), 2 or 3 (heavier).
void hpouttext(std::FILE* fp, std::string_view text, int x, int y, int size, int weight);
// The same ending at x.
void hpdisp_param(std::FILE* fp, std::string_view text, int x, int y, int size, int weight);
// The same centred on x.
void hpcentertext(std::FILE* fp, std::string_view text, int x, int y, int size, int weight);
// kind 1 medium, 2 bold; other kinds write nothing.
void hpset_font(std::FILE* fp, int kind, int size);

// A label's text as it may stand between "LB" and its terminator "~": the
// terminator, ESC and every other control character but the tab (which
// the tables use to lay out their headings) become blanks, so no text can
// end the label and have the printer run what follows.
std::string label_text(std::string_view text);

// Ends the page and closes the file. False when anything written to it
// since it was opened failed (errno then tells why).
bool hpclose_printer(PlotFile& fp);

// Diagram transforms of the page (the screen's formulas on hsk and hho).
short hppres_to_pix(float p);
short hptemp_to_pix(float t, float p);
// Always centred on the 1.5-8 km mean wind, recomputed at every call.
void hphodo_to_pix(float dir, float spd, short& x, short& y);

}  // namespace broma
