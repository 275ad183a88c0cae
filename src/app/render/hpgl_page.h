#pragma once
// The printed page of the current sounding: a monochrome HP-GL/2 page of
// its own (not a copy of the screen) with the skew-T, its barb column,
// height scale and omega profile, the hodograph, the parameter tables and a
// credit box, written to the plot file and handed to the print spooler.
//
// The drawing operations take the open plot file; positions are page units
// (hpgl_device.h).
#include <cstdio>
#include <string>
#include <string_view>

namespace broma {

// Statuses of print_sounding_hpgl.
inline constexpr int HPGL_OK = 0;
inline constexpr int HPGL_NO_FILE = -1;        // the plot file cannot be created
inline constexpr int HPGL_WRITE_FAILED = -2;   // writing it failed; nothing spooled
inline constexpr int HPGL_SPOOL_NOT_RUN = -3;  // the spooler cannot be started
inline constexpr int HPGL_SPOOL_FAILED = -4;   // the spooler ended unsuccessfully

struct HpglPrint {
  int status = HPGL_OK;
  std::string message;  // for the status line; failures also go to standard error
};

// Writes the page and spools it. An unopenable file also rings the bell on
// standard output. The parcel definition found at the start is current
// again at the end.
HpglPrint print_sounding_hpgl();

// The skew-T part: titles, frame, background, overlay, traces, barbs,
// height scale, parcel trace and CAPE shading.
void hpdraw_skewt(std::FILE* fp);
// kind 0: labelled isobar across the box; other kinds: edge ticks.
void hpisobar(std::FILE* fp, int kind, float p);
void hpisotherm(std::FILE* fp, float t);
void hpdry_adiabat(std::FILE* fp, float theta);
void hptrace_temp(std::FILE* fp);
void hptrace_dwpt(std::FILE* fp);
void hptrace_vtmp(std::FILE* fp);
void hptrace_wetbulb(std::FILE* fp);
// The overlay's traces (the previous sounding made current by the caller).
void hptrace_temp2(std::FILE* fp);
void hptrace_dwpt2(std::FILE* fp);
// The barb column of the current sounding, and the overlay's further right.
void hpplot_barbs(std::FILE* fp);
void hpplot_barbs2(std::FILE* fp);
// A barb with its foot at (x, y); kind 0 fills pennants solid, kind 1 light.
void hpwind_barb(std::FILE* fp, int x, int y, int size, int kind, float dir, float spd);
void hpplot_elevs(std::FILE* fp);
// The parcel from (p, t, td) in virtual temperature up to 100 mb.
void hptrace_parcel(std::FILE* fp, float p, float t, float td);
// The current parcel's positive area between LFC and EL at the shading.
void hpfill_cape(std::FILE* fp, int shading);

void hpdraw_hodo(std::FILE* fp);
void hphodo_circs(std::FILE* fp);
void hptrace_hodo(std::FILE* fp);
// The overlay's trace (the previous sounding made current by the caller).
void hptrace_hodo2(std::FILE* fp);
void hplabel_hodo(std::FILE* fp);

// The vertical-motion profile right of the height scale.
void hpplot_uvvs(std::FILE* fp);
// The credit box with its top left corner at (x, y).
void broma_label(std::FILE* fp, int x, int y);

// Offered by the page for other layouts; the page itself does not use them.
void hptrace_parcelx(std::FILE* fp, float p, float t, float td);
void hpfill_capex(std::FILE* fp, int shading);
// One row of a level table: label, pressure and its height above ground.
void hplvldata(std::FILE* fp, std::string_view label, int x, int y, float p);

}  // namespace broma
