/*
 * Draws text with decoded escapes, optional labels and an optional box. Both public entries run
 * through text(), which decodes the string, writes it back to the caller, adds labels, splits it
 * into lines, draws the box and then the lines. Each line goes to the driver for hardware text or
 * to one of the stroke fonts for software text. The VG device skips all this and receives the
 * caller's text undecoded.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "common/field.h"
#include "device/attribute/attribute.h"
#include "device/color/color.h"
#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"
#include "device/plot/plot.h"
#include "device/window/window.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

using device_detail::nint;
using device_detail::SolidLine;

namespace {

constexpr char kDegree = static_cast<char>(176);

bool digit(char c) { return c >= '0' && c <= '9'; }

// Border code: 100 * border + 10 * fill + type.
struct Border {
  int border, fill, type;
};

Border border_code() {
  const int b = devact.mbrdr;
  // Split the same way as in itxbox, and the two must agree: 213 is border 2, fill 1, type 3.
  return {b / 100 % 10, b / 10 % 10, b % 10};
}

// Lines split at carriage returns and line feeds.
std::vector<std::string_view> split_lines(std::string_view text) {
  // The views point into the given text, which must outlive them. Each separator ends a line, so a
  // carriage return followed by a line feed yields an empty line between, and empty text yields
  // one empty line.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Runs one past the end so that the last line is closed without a separator.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string_view without_trailing_blanks(std::string_view s) {
  const std::size_t n = s.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : s.substr(0, n + 1);
}

// The caller's text decoded and written back.
std::string decode_into(std::span<char> cchar, int& lens) {
  // A negative length counts as zero, and one beyond the buffer is cut to it.
  const std::size_t n = std::min(cchar.size(), static_cast<std::size_t>(std::max(lens, 0)));
  std::string text = decode_text_escapes(std::string_view(cchar.data(), n));
  // Guarantees at least one character for the steps that follow.
  if (text.empty()) text = " ";
  fassign(cchar, text);
  lens = static_cast<int>(text.size());
  return text;
}

// Stroked bold text (fonts 1 and 2 in styles 2 and 3) is two units wider.
int text_width() {
  const int code = devact.mtxfn;
  const int font = code % 10, style = code / 10 % 10;
  // Font code 21 is font 1 in style 2, so software text gets two extra units of width.
  const bool bold = devact.mtxhw == kSoftware && (font == 1 || font == 2) && (style == 2 || style == 3);
  return devact.mtxwid + (bold ? 2 : 0);
}

// The lines drawn from the first down, the first at iyoff + nlines - 1.
void draw_lines(const std::vector<std::string_view>& lines, float x, float y, int ixoff, int iyoff,
                float rotat, float size, bool clipped_text) {
  // Lines are two half lines apart and centred on iyoff: three lines at iyoff 0 get offsets 2, 0
  // and -2. Empty lines draw nothing but keep their place.
  int offset = iyoff + static_cast<int>(lines.size()) - 1;
  for (std::string_view line : lines) {
    const int n = static_cast<int>(line.size());
    if (n > 0) {
      int ier = 0;
      if (devact.mtxhw == kHardware) {
        if (clipped_text)
          htextc(x, y, line, n, ixoff, offset, rotat, ier);
        else
          htext(x, y, line, n, ixoff, offset, rotat, ier);
      } else {
        const int just = devact.mjust % 10;
        // The stroke fonts start at the first character, so justification becomes a shift in half
        // characters. For four characters at ixoff 0 the start is 0 for just 1, -6 for just 3 (the
        // last character lands on the anchor) and -3 when centred.
        const int xo = just == 1 ? ixoff : just == 3 ? ixoff - 2 * n + 2 : ixoff - n + 1;
        const int ix = nint(x), iy = nint(y);
        switch (devact.mtxfn % 10) {
          case 0:
            break;
          case 1:
            itext1(ix, iy, line, xo, offset, rotat, size, ier);
            break;
          case 2:
            itext2(ix, iy, line, xo, offset, rotat, size, ier);
            break;
          default:
            // Takes the whole font code, not just its last digit.
            itext3(devact.mtxfn, ix, iy, line, xo, offset, rotat, size, ier);
        }
      }
    }
    offset -= 2;
  }
}

void text(int iwndw, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
          int iyoff, int& iret, bool boxed) {
  iret = 0;
  // Saved before anything is drawn, because itxbox can leave another colour current.
  const int colour = devact.mcolr;
  if (device_detail::on_vg()) {
    const auto n = std::min(cchar.size(), static_cast<std::size_t>(std::max(lens, 0)));
    const std::string_view t(cchar.data(), n);
    if (boxed)
      htext(x, y, t, lens, ixoff, iyoff, rotat, iret);
    else
      htextc(x, y, t, lens, ixoff, iyoff, rotat, iret);
    return;
  }
  std::string decoded = decode_into(cchar, lens);
  {
    // The enclosing block ends this object's life before the colour is set again below.
    SolidLine line(text_width());
    int ier = 0;
    dsclip(iwndw, ier);
    const float size = devchr.txsize * devchr.bscalc;
    // With no size nothing is drawn, though the caller's text has already been decoded and
    // rewritten.
    if (size > 0) {
      const Border b = border_code();
      if (boxed) {
        // The labels are added after decode_into, so they are drawn and counted in the box size
        // but don't reach the caller's buffer. Types 2 and 3 add a whole line, below and above;
        // type 4 a prefix on the first line.
        if (b.type == 2) decoded += "\rL";
        if (b.type == 3) decoded.insert(0, "H\r");
        if (b.type == 4) decoded.insert(0, std::string("0") + kDegree + ": ");
      }
      // Only the labelled forms' text drops its trailing blanks.
      const std::vector<std::string_view> lines =
          split_lines(boxed ? without_trailing_blanks(decoded) : std::string_view(decoded));
      int maxlen = 0;
      for (std::string_view l : lines) maxlen = std::max(maxlen, static_cast<int>(l.size()));
      if (boxed && (b.border == 2 || b.fill == 2)) {
        // The box is turned only with software text. It has to be drawn before the lines, or its
        // fill would hide them.
        const float r = devact.mtxhw == kSoftware ? rotat : 0.0f;
        itxbox(x, y, ixoff, iyoff, maxlen, static_cast<int>(lines.size()), r, ier);
      }
      draw_lines(lines, x, y, ixoff, iyoff, rotat, size, !boxed);
    }
  }
  if (boxed) {
    int j = 0;
    // The result of this call is also what the labelled form returns in iret.
    dscolr(colour, j, iret);
  }
}

}  // namespace

std::string decode_text_escapes(std::string_view t) {
  const bool drop = device_detail::device_is("RBK");
  std::string out;
  out.reserve(std::min<std::size_t>(t.size(), kTextLimit));
  // The limit counts decoded characters, so an escape of four characters uses up only one.
  for (std::size_t i = 0; i < t.size() && out.size() < static_cast<std::size_t>(kTextLimit);) {
    if (t[i] != '\\') {
      out += t[i++];
      continue;
    }
    // Tested before the digits, so a doubled backslash followed by 101 stays a literal backslash
    // and 101.
    if (i + 1 < t.size() && t[i + 1] == '\\') {
      out += '\\';
      i += 2;
      continue;
    }
    // Three digits taken as octal ones (089 is 0 * 64 + 8 * 8 + 9, an I)
    // of a one-byte code; anything else stays as written.
    if (i + 3 < t.size() && digit(t[i + 1]) && digit(t[i + 2]) && digit(t[i + 3])) {
      // Digits 260 give 2 * 64 + 6 * 8 + 0 = 176. Digits 400 give 256, which doesn't fit a byte,
      // so the backslash is copied and the digits follow as plain text.
      const int code = (t[i + 1] - '0') * 64 + (t[i + 2] - '0') * 8 + (t[i + 3] - '0');
      if (code <= 255) {
        // When dropping, the escape is still consumed, so its digits don't show up as text.
        if (!drop) out += static_cast<char>(code);
        i += 4;
        continue;
      }
    }
    out += t[i++];
  }
  return out;
}

void dtext(int iwndw, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
           int iyoff, int& iret) {
  text(iwndw, x, y, cchar, lens, rotat, ixoff, iyoff, iret, true);
}

void dtextc(int iwndw, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
            int iyoff, int& iret) {
  text(iwndw, x, y, cchar, lens, rotat, ixoff, iyoff, iret, false);
}

}  // namespace broma
