#pragma once
// Internals the X driver's files share.
#include "driver/active/xw/xw.h"

namespace broma {
class ImageScan;
}

namespace broma::xw_detail {

// The display connection is the driver's own (not taken over by xginit).
extern bool own_display;

Window_str& current();
bool in_use(const Window_str& w);
Pixmap current_frame(const Window_str& w);

// Requested font 1, none set, requested size 1.0, none set.
void reset_text();

// Banks not set up, flags clear, colour numbers 0 and 1.
void reset_colour_state();

// Empties the font cache; its fonts belong to zavdisplay and are freed
// when asked (the connection must still be open).
void clear_font_cache(bool free_fonts);

// Font cache emptied (fonts freed while the display is open), line
// attributes and test hooks cleared.
void reset_draw_state();

// Counts the bank layouts set up: the pixels of an earlier one are gone.
extern unsigned bank_layouts;

// Image banks unfilled again, the image header freed (the display
// buffer is kept: it only grows).
void reset_image_state();

// The image rows of scan as B-byte pixels (most significant first) of
// bank, outside samples in bg: the display buffer's contents.
void render_image(broma::ImageScan& scan, int B, std::span<const unsigned long> bank, unsigned long bg,
                  std::vector<unsigned char>& out);

// The red top-left arrow of the cursor font on win.
void red_arrow_cursor(Window win);

// Frees the rubber band's context (the connection must still be open).
void release_band();

// Band context freed, band state and its test seam cleared.
void reset_cursor_state();

// Default depth of the display's default screen.
int screen_depth();

}  // namespace broma::xw_detail
