#pragma once
// Drawing entries of the device layer, in real device coordinates, each
// clipped to the window it names (1 device, 2 view, 3 plot region; any
// other number keeps the current window).
#include <span>
#include <string>
#include <string_view>

namespace broma {

// A polyline in the active line attributes: reduced when the filter is on,
// smoothed when a smoothing density is set, rounded and clipped. A line of
// more than 80,000 points is drawn in consecutive pieces of at most 80,000
// points that share their end points. iret is always 0.
void dline(int iwndw, int np, std::span<const float> x, std::span<const float> y, int& iret);

// The active marker at each point: in software, whole or not at all.
void dmark(int iwndw, int np, std::span<const float> x, std::span<const float> y, int& iret);

// Tick mark itick at each point, size in tick units.
void dticmk(int iwndw, int itick, float size, int np, std::span<const float> x,
            std::span<const float> y, int& iret);

// The circle centred at (x, y) through (xrad, yrad); by the driver only
// when it draws circles and the circle lies wholly inside the window.
void dcircl(int iwndw, float x, float y, float xrad, float yrad, int np, int& iret);

// Longest text after decoding.
inline constexpr int kTextLimit = 400;

// Text at (x, y) in the active text attributes, rotated rotat degrees,
// offsets in half characters (right) and half lines (up). Escapes are
// decoded ("\\" a backslash, a backslash and three octal digits up to
// 377 that character), and cchar (blank-padded) and lens are rewritten
// with the decoded text, cut to 400 characters. Adds the labelled forms
// and boxes of the border code.
void dtext(int iwndw, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
           int iyoff, int& iret);

// The same without labelled forms and boxes; the colour is not restored.
void dtextc(int iwndw, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
            int iyoff, int& iret);

// The escape decoding of dtext: the decoded text of text, cut to 400.
// On "RBK" the character escapes are dropped.
std::string decode_text_escapes(std::string_view text);

}  // namespace broma
