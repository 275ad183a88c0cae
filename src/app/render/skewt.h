#pragma once
// The skew-T/log-p diagram of the current sounding: background, the
// previous sounding, traces, barbs, omega profile and title.
namespace broma {

void draw_skewt();
void isotherm(short colour, float t);
void dry_adiabat(float theta);
// The temperature (C) of the dry adiabat theta (C) at p mb.
double dry_adiabat_temp(float theta, float p);
// One mixing-ratio line on the screen's diagram. The background draws its
// lines through its pen with the picture's own bottom, so nothing calls it.
void mixratline(float w);
void isobar(short kind, float p);
void trace_temp(short width, short colour);
void trace_dwpt(short width, short colour);
void trace_vtmp(short width);
void trace_wetbulb(short width);
void highlight_temp(short colour, float t);
void wind_barb(float dir, float spd, short x, short y, short size);
void plot_barbs();
void plot_barbs2();
void vvel_profile();
// Fixed-column variants of the temperature and dew-point traces: the
// diagram does not draw them and nothing calls them.
void trace_temp2(short width);
void trace_dwpt2(short width);

}  // namespace broma
