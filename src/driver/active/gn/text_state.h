#pragma once
// Text and device state that the X and PostScript drivers share: each
// driver's start sets the values it needs.
namespace broma {

extern int kctype;  // colour type: 0 monochrome, 1 grey, 2 colour
extern int kunit;   // output unit (recorded only)
extern int kjust;   // justification: 1 left, 3 right, else centred
extern int kfillt;  // fill pattern 1 (solid) to 7
extern float txszx, txszy;  // character cell at text size 1, device units

// Font number requested (1 to 12) and last set (0 none); text size
// requested and last set (0 none).
extern int txfont_req, txfont_set;
extern float txsize_req, txsize_set;

// The font number (1 to 12) of a text font code: style (tens, 0 to 3) by
// three plus family (units, 1 to 3); a style or family outside its range
// is style 0 or family 1.
int font_number(int itxfn);

// Everything back to zero, as at process start.
void reset_text_state();

}  // namespace broma
