// High-resolution radar products: the symbology block decompressed, each
// byte of a digital radial reduced to the 16 levels the header labelled,
// and the radials painted.
#include <bzlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "driver/active/gn/pixel_detail.h"
#include "driver/active/gn/pixels.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"

namespace broma {

int _imhwd31 = 0, _imhwd32 = 0, _imhwd33 = 0, _imhwd34 = 0, _imhwd35 = 0;
float _imdhwd31 = 0, _imdhwd32 = 0, _imdhwd34 = 0, _imdhwd35 = 0;
int _imdatamask = 0xFF, _imdatascale = 1, _imdataoffset = 0, _imtoppedmask = 0xFF;

namespace {

using namespace gn_detail;

constexpr std::size_t kRadialEntries = 1840;
constexpr int kDigitalRadials = 16;

constexpr float kInf = std::numeric_limits<float>::infinity();

// A level's interval; the ends open or closed.
struct Band {
  float lo, hi;
  bool lo_closed, hi_closed;
  bool holds(float v) const {
    return (lo_closed ? v >= lo : v > lo) && (hi_closed ? v <= hi : v < hi);
  }
};

// Values at or below (or only below) floor_v get floor_level; then the
// first of the 15 bands holding the value gives its level.
struct Scale {
  float floor_v;
  bool floor_closed;
  unsigned char floor_level;
  std::array<Band, 15> bands;
};

using BandRule = Band (*)(int i);

constexpr Scale make_scale(float floor_v, bool floor_closed, unsigned char floor_level, BandRule rule) {
  Scale s{floor_v, floor_closed, floor_level, {}};
  for (int i = 1; i <= 15; ++i) s.bands[static_cast<std::size_t>(i - 1)] = rule(i);
  return s;
}

// Velocities: levels 1-7 open below and closed above, 8-15 the other way.
constexpr Band velocity_band(float lo, float hi, int i) { return Band{lo, hi, i >= 8, i < 8}; }

// The precipitation-mode velocity bounds of levels 1 to 15.
constexpr std::array<std::array<float, 2>, 15> _imhr64cb{{{-63.5f, -61.5f},
                                                          {-64, -50},
                                                          {-50, -36},
                                                          {-36, -26},
                                                          {-26, -20},
                                                          {-20, -10},
                                                          {-10, 0},
                                                          {0, 10},
                                                          {10, 20},
                                                          {20, 26},
                                                          {26, 36},
                                                          {36, 50},
                                                          {50, 64},
                                                          {64, 256},
                                                          {256, 300}}};

constexpr Scale kReflClear = make_scale(-28, false, 0, [](int i) {
  if (i == 1) return Band{-28, -24, true, false};
  if (i == 15) return Band{28, kInf, true, false};
  return Band{4.0f * (i - 8), 4.0f * (i - 7), true, false};
});
constexpr Scale kReflPrecip = make_scale(0, false, 0, [](int i) {
  if (i == 1) return Band{0, 10, true, false};
  if (i == 15) return Band{75, kInf, true, false};
  return Band{5.0f * i, 5.0f * i + 5, true, false};
});
constexpr Scale kVelClear = make_scale(-28, true, 0, [](int i) {
  return velocity_band(4.0f * (i - 8), 4.0f * (i - 7), i);
});
constexpr Scale kVelPrecip = make_scale(-63.5f, false, 1, [](int i) {
  const auto& b = _imhr64cb[static_cast<std::size_t>(i - 1)];
  return velocity_band(b[0], b[1], i);
});
// Liquid in clear air; echo tops in clear air use it too.
constexpr Scale kLiquidClear = make_scale(-28, true, 0, [](int i) {
  if (i == 1) return Band{-28, -25.5f, true, false};
  if (i == 15) return Band{26, kInf, true, false};
  return Band{4.0f * (i - 8) - 2, 4.0f * (i - 8) + 2.5f, true, false};
});
constexpr Scale kLiquidPrecip = make_scale(0, true, 0, [](int i) {
  if (i == 1) return Band{0, 3.5f, true, false};
  if (i == 15) return Band{68, kInf, true, false};
  return Band{5.0f * (i - 1) - 2, 5.0f * (i - 1) + 2.5f, true, false};
});
constexpr Scale kTopsPrecip = make_scale(0, true, 0, [](int i) {
  if (i == 1) return Band{0, 5, true, false};
  if (i == 15) return Band{70, kInf, true, false};
  return Band{5.0f * (i - 1), 5.0f * i, true, false};
});

bool clear_air() { return imgdef.immode == 1; }

void level_of(const Scale& s, float v, unsigned char& val16, int& iret) {
  iret = CR_OK;
  if (s.floor_closed ? v <= s.floor_v : v < s.floor_v) {
    val16 = s.floor_level;
    return;
  }
  for (std::size_t i = 0; i < s.bands.size(); ++i) {
    if (s.bands[i].holds(v)) {
      val16 = static_cast<unsigned char>(i + 1);
      return;
    }
  }
  iret = CR_NO_LEVEL;
}

// Minimum and increment in tenths: the value of byte n.
float linear_value(int n) {
  return static_cast<float>(n - 2) * (static_cast<float>(_imhwd32) / 10) + static_cast<float>(_imhwd31) / 10;
}

// Reads the scaling of the product from its message header; false for an
// echo-tops scale of 0.
bool take_scaling(std::span<const unsigned char> msg) {
  const auto signed_half = [&](std::size_t at) { return static_cast<int>(static_cast<std::int16_t>(big_half(msg, at))); };
  _imhwd31 = signed_half(60);
  _imhwd32 = signed_half(62);
  _imhwd33 = signed_half(64);
  _imhwd34 = signed_half(66);
  _imhwd35 = signed_half(68);
  if (imgdef.imtype == 134) {
    _imdhwd31 = crnexbz_dc(static_cast<std::uint16_t>(_imhwd31));
    _imdhwd32 = crnexbz_dc(static_cast<std::uint16_t>(_imhwd32));
    _imdhwd34 = crnexbz_dc(static_cast<std::uint16_t>(_imhwd34));
    _imdhwd35 = crnexbz_dc(static_cast<std::uint16_t>(_imhwd35));
  } else if (imgdef.imtype == 135) {
    _imdatamask = _imhwd31 & 0xFF;
    _imdatascale = _imhwd32 & 0xFF;
    _imdataoffset = _imhwd33 & 0xFF;
    _imtoppedmask = _imhwd34 & 0xFF;
    if (_imdatascale == 0) return false;
  }
  return true;
}

// Where the message starts: behind a "SDUS" heading's two line ends, a
// start-of-heading line's four, else at the start.
bool message_offset(std::span<const unsigned char> b, std::size_t& at) {
  int lines = 0;
  if (b.size() >= 4 && std::memcmp(b.data(), "SDUS", 4) == 0) lines = 2;
  else if (b.size() >= 4 && b[0] == 0x01 && b[1] == 0x0D && b[2] == 0x0D && b[3] == 0x0A) lines = 4;
  at = 0;
  for (int n = 0; n < lines; ++n) {
    for (;; ++at) {
      if (at + 1 >= b.size()) return false;
      if (b[at] == '\r' && b[at + 1] == '\n') break;
    }
    at += 2;
  }
  return true;
}

// The symbology block: inflated (shared with the header reader, which
// inflated the same bytes) or as stored; false when it does not inflate
// within the room the message's place leaves.
bool symbology(std::span<const unsigned char> msg, std::size_t msg_offset, std::span<const unsigned char>& sym) {
  const std::span<const unsigned char> data = msg.subspan(kHighResolutionPrefix);
  if (big_half(msg, 100) != 1) {
    sym = data.first(std::min(data.size(), kHighResolutionRoom));
    return true;
  }
  if (msg_offset >= kHighResolutionRoom - kHighResolutionPrefix) return false;
  return im_inflate_symbology(data, kHighResolutionRoom - kHighResolutionPrefix - msg_offset, sym) == BZ_OK;
}

// The level of every byte value for the product being read (a value of no
// level gives 0).
std::array<unsigned char, 256> level_table() {
  std::array<unsigned char, 256> t{};
  for (std::size_t n = 0; n < t.size(); ++n) {
    unsigned char v = 0;
    int ier = 0;
    crnexbz256to16(static_cast<unsigned char>(n), v, ier);
    t[n] = ier == CR_OK ? v : 0;
  }
  return t;
}

void paint_digital_radials(std::span<const unsigned char> sym) {
  std::array<unsigned char, kRadialEntries> radial{};
  const auto bins = static_cast<std::size_t>(std::max(imgdef.imnpix, 0) / 2);
  if (bins + 1 < radial.size()) radial[bins] = radial[bins + 1] = 0;
  const std::array<unsigned char, 256> level = level_table();
  const int count = big_half(sym, 28);
  std::size_t pos = 30;
  for (int k = 0; k < count; ++k) {
    if (sym.size() < pos + 6) return;
    const std::size_t nbytes = static_cast<std::size_t>(big_half(sym, pos));
    const int start = big_half(sym, pos + 2), width = big_half(sym, pos + 4);
    pos += 6;
    if (sym.size() - pos < nbytes) return;
    const std::size_t stored = std::min(nbytes, radial.size());
    for (std::size_t i = 0; i < stored; ++i) radial[i] = level[sym[pos + i]];
    pos += nbytes;
    int ier = 0;
    crastr(radial, static_cast<int>(stored), imgdef.imnpix, static_cast<float>(start) / 10,
           static_cast<float>(width) / 10, ier);
  }
}

}  // namespace

float crnexbz_dc(std::uint16_t dataval) {
  const float sign = (dataval & 0x8000) != 0 ? -1.0f : 1.0f;
  const int e = (dataval >> 10) & 0x1F;
  const int f = dataval & 0x3FF;
  if (e == 0) return sign * static_cast<float>(f) / 512;
  return sign * std::ldexp(1.0f + static_cast<float>(f) / 1024, e - 16);
}

void crnexbzp94color(unsigned char val256, unsigned char& val16, int& iret) {
  level_of(clear_air() ? kReflClear : kReflPrecip, linear_value(val256), val16, iret);
}

void crnexbzp99color(unsigned char val256, unsigned char& val16, int& iret) {
  iret = CR_OK;
  if (val256 == 0 || val256 == 1) {
    val16 = val256 == 0 ? 0 : 15;  // 1: range folded
    return;
  }
  level_of(clear_air() ? kVelClear : kVelPrecip, linear_value(val256), val16, iret);
}

void crnexbzp134color(unsigned char val256, unsigned char& val16, int& iret) {
  const float n = val256;
  float dv = 0;
  if (val256 < _imhwd33) {
    dv = _imdhwd31 != 0 ? (n - _imdhwd32) / _imdhwd31 : std::numeric_limits<float>::quiet_NaN();
  } else {
    dv = _imdhwd34 != 0 ? std::exp((n - _imdhwd35) / _imdhwd34) : std::numeric_limits<float>::quiet_NaN();
  }
  const float v = dv - 2 - (clear_air() ? 28.0f : 0.0f);
  level_of(clear_air() ? kLiquidClear : kLiquidPrecip, v, val16, iret);
}

void crnexbzp135color(unsigned char val256, unsigned char& val16, int& iret) {
  if (_imdatascale == 0) {
    iret = CR_NO_LEVEL;
    return;
  }
  int dv = (val256 & _imdatamask) / _imdatascale - _imdataoffset;
  if ((val256 & _imtoppedmask) != 0 && dv > 70) dv = 1;
  const int v = dv - 2 - (clear_air() ? 28 : 0);
  level_of(clear_air() ? kLiquidClear : kTopsPrecip, static_cast<float>(v), val16, iret);
}

void crnexbz256to16(unsigned char val256, unsigned char& val16, int& iret) {
  switch (imgdef.imtype) {
    case 94: crnexbzp94color(val256, val16, iret); break;
    case 99: crnexbzp99color(val256, val16, iret); break;
    case 134: crnexbzp134color(val256, val16, iret); break;
    case 135: crnexbzp135color(val256, val16, iret); break;
    default: iret = CR_NO_LEVEL; break;
  }
}

void crnexbz(std::string_view imgnam, int& iret) {
  iret = CR_NO_FILE;
  std::vector<unsigned char> file;
  std::size_t at = 0;
  if (!read_whole(imgnam, file) || !message_offset(file, at) || file.size() - at < kHighResolutionPrefix) return;
  const std::span<const unsigned char> msg = std::span<const unsigned char>(file).subspan(at);
  std::span<const unsigned char> sym;
  if (!symbology(msg, at, sym)) return;
  if (sym.size() < 30 || big_half(sym, 16) != kDigitalRadials) return;
  if (!take_scaling(msg)) return;
  iret = CR_OK;
  paint_digital_radials(sym);
}

void reset_pixel_state() {
  reset_nexz_buffer();
  _imhwd31 = _imhwd32 = _imhwd33 = _imhwd34 = _imhwd35 = 0;
  _imdhwd31 = _imdhwd32 = _imdhwd34 = _imdhwd35 = 0;
  _imdatamask = 0xFF;
  _imdatascale = 1;
  _imdataoffset = 0;
  _imtoppedmask = 0xFF;
}

}  // namespace broma
