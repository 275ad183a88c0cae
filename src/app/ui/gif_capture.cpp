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

// Depth 8 and below: the pixel values are the indices.
void capture_mapped(Display* dpy, XImage* im, CapturedImage& out) {
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.index[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
          static_cast<unsigned char>(XGetPixel(im, x, y) & 0xFF);
  // Asking for cells the colormap does not have is an X error.
  Visual* vis = DefaultVisual(dpy, DefaultScreen(dpy));
  const int cells = std::clamp(vis->map_entries, 0, PixelIndexer::kEntries);
  std::vector<unsigned long> values(static_cast<std::size_t>(cells));
  for (int i = 0; i < cells; ++i) values[static_cast<std::size_t>(i)] = static_cast<unsigned long>(i);
  fill_table(dpy, values, out);
}

bool capture_direct(Display* dpy, XImage* im, std::span<const unsigned long> known, CapturedImage& out) {
  PixelIndexer indexer(known);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int i = indexer.index(XGetPixel(im, x, y));
      if (i < 0) {
        std::fputs("save_gif: the display holds more than 256 colours; no image.\n", stderr);
        return false;
      }
      out.index[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
          static_cast<unsigned char>(i);
    }
  }
  fill_table(dpy, indexer.values(), out);
  return true;
}

}  // namespace

bool capture_drawable(Display* dpy, Drawable d, int w, int h, std::span<const unsigned long> known,
                      CapturedImage& out) {
  out = CapturedImage{};
  ImagePtr im;
  if (dpy && d && w > 0 && h > 0)
    im.reset(XGetImage(dpy, d, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap));
  if (!im) {
    std::fputs("XGetImage() returned NULL. crap.\n", stderr);
    return false;
  }
  out.width = w;
  out.height = h;
  out.index.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  if (im->depth <= 8) {
    capture_mapped(dpy, im.get(), out);
    return true;
  }
  return capture_direct(dpy, im.get(), known, out);
}

}  // namespace broma
