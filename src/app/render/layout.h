#pragma once
// Where the skew-T and the hodograph lie in the pixmap and how pressure,
// temperature and wind map to their pixels and back.
namespace broma {

struct SkewTLayout {
  short left;
  short top;
  short right;
  short bottom;
  short span;    // C across the full width
  short skew;    // C the right edge's temperature falls from bottom to top
  short base;    // C at the bottom-right corner
  short skewed;  // 1: skewed isotherms
};

struct HodoLayout {
  short left;
  short top;
  short right;
  short bottom;
  short xoff;   // origin shift right of the box centre, kt
  short yoff;   // origin shift above the box centre, kt
  short range;  // kt across the full width; radius of the outer ring
  short ring;   // kt between rings
};

extern SkewTLayout skv;
extern HodoLayout hov;

// The skew-T and hodograph boxes of a drawing area that many pixels wide.
void layout_panels(unsigned short width);

// Restores the initial records.
void reset_layout_state();

// Skew-T. A pressure of 0 or less, or a result beyond 16 bits, saturates
// to the int16 limits (far outside the diagram, so clipped).
short pres_to_pix(float p);
float pix_to_pres(short y);
short temp_to_pix(float t, float p);
// The same on another diagram's record (the hardcopy page's).
short pres_to_pix(const SkewTLayout& lay, float p);
short temp_to_pix(const SkewTLayout& lay, float t, float p);
// -9999 for a box of no width or height.
float pix_to_temp(short x, short y);

// A pixel of the display.
struct Pixel {
  short x = 0;
  short y = 0;
};

// The skew-T pixel of a temperature at a pressure.
inline Pixel skewt_pixel(float t, float p) { return {temp_to_pix(t, p), pres_to_pix(p)}; }

// Hodograph. A missing wind saturates to the int16 limits; a scale of 0
// maps every wind to the centre, and reads back -9999.
void hodo_to_pix(float dir, float spd, short& x, short& y);
void pix_to_hodo(int x, int y, float& dir, float& spd);
// The pixel of a wind given by its components (kt).
void hodo_uv_to_pix(float u, float v, short& x, short& y);

// The mode-4 origin shift (kt); (0, 0) in the other modes.
void hodo_origin_shift(float& su, float& sv);

// The pressure-weighted mean wind from 1500 m to 8000 m above ground (kt),
// each component held to at most 40 kt; a component at or below missing
// counts as 0.
void hodo_mean_wind_shift(float& su, float& sv, float missing);
// The pixel of a wind (components, kt) on another hodograph's record whose
// origin is shifted by (su, sv) kt.
void hodo_uv_to_pix(const HodoLayout& lay, float su, float sv, float u, float v, short& x, short& y);

}  // namespace broma
