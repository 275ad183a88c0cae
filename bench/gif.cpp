// WriteGIF of a drawn display of the program's usual size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "app/render/draw.h"
#include "app/render/gif.h"
#include "app/render/raster_canvas.h"

namespace {

// Draws one busy 1230 x 1018 picture on the raster canvas, makes a 256-colour palette, and then
// encodes the same pixels with WriteGIF over and over into /dev/null. The drawing is finished
// before the loop, so the timing covers the rewind and the encoding alone. The drawing calls work
// on global state, which reset_draw_state clears afterwards.
void BM_WriteGif_Display(benchmark::State& state) {
  using namespace broma;
  constexpr int w = 1230, h = 1018;
  RasterCanvas& r = install_raster_canvas(w, h);
  // Something like a display: a background, frames, many lines and texts.
  setcolor(0);
  rectangle(1, 0, 0, w, h);
  for (int i = 0; i < 400; ++i) {
    setlinestyle(static_cast<short>(1 + i % 4), static_cast<short>(1 + i % 3));
    setcolor(static_cast<short>(i % 32));
    moveto(static_cast<short>((i * 37) % w), static_cast<short>((i * 91) % h));
    lineto(static_cast<short>((i * 53) % w), static_cast<short>((i * 17) % h));
  }
  set_font(4);
  for (int y = 520; y < h - 20; y += 13) {
    setcolor(static_cast<short>(y % 32));
    outgtext("CAPE  2345  CINH  -45  LCL  850m  LI  -6  LFC 1200m", 40, y);
    outgtext("SRH(m2/s2)  Shear(kt)  MnWind  SRW", 640, y);
  }
  std::vector<unsigned char> red(256), green(256), blue(256);
  for (int j = 0; j < 256; ++j) {
    // The casts keep the low eight bits, so entry 40 gets red 280 - 256 = 24.
    red[j] = static_cast<unsigned char>(j * 7);
    green[j] = static_cast<unsigned char>(j * 13);
    blue[j] = static_cast<unsigned char>(j * 29);
  }
  std::FILE* sink = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    std::rewind(sink);
    benchmark::DoNotOptimize(WriteGIF(sink, r.pixels_of(Surface::kPixmap), w, h, red, green, blue, 256, 3));
  }
  std::fclose(sink);
  reset_draw_state();
}
BENCHMARK(BM_WriteGif_Display)->Unit(benchmark::kMillisecond);

}  // namespace
