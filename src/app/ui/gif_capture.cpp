// Capturing the display for the GIF writer: the pixel values of a mapped
// display taken as they are, those of a deeper one indexed as they are met.
#include "app/ui/gif_capture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace broma {

PixelIndexer::PixelIndexer(std::span<const unsigned long> known) {
  for (unsigned long v : known.first(std::min<std::size_t>(known.size(), kEntries))) {
    index_.emplace(v, static_cast<int>(values_.size()));  // a repeated value keeps its first index
    values_.push_back(v);
  }
}

int PixelIndexer::index(unsigned long value) {
  // Neighbouring pixels mostly share a value.
  if (last_index_ >= 0 && value == last_value_) return last_index_;
  auto it = index_.find(value);
  int i = -1;
  if (it != index_.end()) {
    i = it->second;
  } else if (static_cast<int>(values_.size()) < kEntries) {
    i = static_cast<int>(values_.size());
    index_.emplace(value, i);
    values_.push_back(value);
  } else {
    return -1;
  }
  last_value_ = value;
  last_index_ = i;
  return i;
}

namespace {

struct ImageDeleter {
  void operator()(XImage* im) const { XDestroyImage(im); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

// Rows read from the server at a time: a whole display at four bytes a
// pixel would be the largest block of memory the program ever holds.
constexpr int kBandRows = 64;

void fill_table(Display* dpy, std::span<const unsigned long> values, CapturedImage& out) {
  std::vector<XColor> colours(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    colours[i].pixel = values[i];
    colours[i].flags = DoRed | DoGreen | DoBlue;
  }
  if (!colours.empty())
    XQueryColors(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), colours.data(), static_cast<int>(colours.size()));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    out.red[i] = gif_component(colours[i].red);
    out.green[i] = gif_component(colours[i].green);
    out.blue[i] = gif_component(colours[i].blue);
  }
}

// Depth 8 and below: the colours of pixels 0 to 255.
void mapped_table(Display* dpy, CapturedImage& out) {
  // Asking for cells the colormap does not have is an X error.
  Visual* vis = DefaultVisual(dpy, DefaultScreen(dpy));
  const int cells = std::clamp(vis->map_entries, 0, PixelIndexer::kEntries);
  std::vector<unsigned long> values(static_cast<std::size_t>(cells));
  for (int i = 0; i < cells; ++i) values[static_cast<std::size_t>(i)] = static_cast<unsigned long>(i);
  fill_table(dpy, values, out);
}

// One band of rows from y0 into the index image: the pixel values
// themselves when mapped, else their indices as met. False when the
// indexer is full.
bool index_band(XImage* im, int y0, bool mapped, PixelIndexer& indexer, CapturedImage& out) {
  for (int y = 0; y < im->height; ++y) {
    unsigned char* row = out.index.data() + static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(out.width);
    for (int x = 0; x < out.width; ++x) {
      const unsigned long v = XGetPixel(im, x, y);
      if (mapped) {
        row[x] = static_cast<unsigned char>(v & 0xFF);
        continue;
      }
      const int i = indexer.index(v);
      if (i < 0) {
        std::fputs("save_gif: the display holds more than 256 colours; no image.\n", stderr);
        return false;
      }
      row[x] = static_cast<unsigned char>(i);
    }
  }
  return true;
}

}  // namespace

bool capture_drawable(Display* dpy, Drawable d, int w, int h, std::span<const unsigned long> known,
                      CapturedImage& out) {
  out = CapturedImage{};
  const bool usable = dpy && d && w > 0 && h > 0;
  PixelIndexer indexer(known);
  bool mapped = false;
  for (int y0 = 0; usable && y0 < h; y0 += kBandRows) {
    const int rows = std::min(kBandRows, h - y0);
    ImagePtr im(XGetImage(dpy, d, 0, y0, static_cast<unsigned>(w), static_cast<unsigned>(rows), AllPlanes, ZPixmap));
    if (!im) break;
    if (y0 == 0) {
      out.width = w;
      out.height = h;
      out.index.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
      mapped = im->depth <= 8;
    }
    if (!index_band(im.get(), y0, mapped, indexer, out)) return false;
    if (y0 + rows >= h) {
      if (mapped)
        mapped_table(dpy, out);
      else
        fill_table(dpy, indexer.values(), out);
      return true;
    }
  }
  out = CapturedImage{};
  std::fputs("XGetImage() returned NULL. crap.\n", stderr);
  return false;
}

}  // namespace broma
