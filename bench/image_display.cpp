// Image display: the X driver's scaling and colour mapping of a 1000 x 1000
// one-byte image into 1024 x 1024 four-byte pixels (the X request left
// out), and the PostScript driver's colour image of a page-sized image.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "driver/active/gn/colors.h"
#include "driver/active/gn/image_scan.h"
#include "driver/active/ps/ps.h"
#include "driver/active/xw/xw_detail.h"
#include "zavlib/in/imgdef.h"

namespace {

using namespace broma;

void image_record(int npix, int nlin) {
  imgdef = ImgDef{};
  imgdef.imftyp = 2;
  imgdef.imnpix = npix;
  imgdef.imnlin = nlin;
  imgdef.imdpth = 1;
  imgdef.imleft = imgdef.imtop = 1;
  imgdef.imrght = npix;
  imgdef.imbot = nlin;
  imgdef.immnpx = 0;
  imgdef.immxpx = 255;
  imgdef.imbank = 1;
  imgData.resize(static_cast<std::size_t>(npix) * static_cast<std::size_t>(nlin));
  for (std::size_t i = 0; i < imgData.size(); ++i) imgData[i] = static_cast<unsigned char>(i * 7 % 251);
}

void BM_XScaleAndMap(benchmark::State& state) {
  image_record(1000, 1000);
  std::vector<unsigned long> bank(95);
  for (std::size_t i = 0; i < bank.size(); ++i) bank[i] = 0x010101ul * i;
  std::vector<unsigned char> out;
  for (auto _ : state) {
    ImageScan scan(1024, 1024, 95);
    xw_detail::render_image(scan, 4, bank, 0, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_XScaleAndMap)->Unit(benchmark::kMillisecond);

// 8 x 10.5 inches of plot area at one sample a point: 576 x 756 samples
// from an image of that shape, already read.
void BM_PsPageImage(benchmark::State& state) {
  char tmpl[] = "/tmp/broma-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl) ? tmpl : ".";
  const std::string file = dir + "/page.ps";
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  int l = 0, b = 0, r = 0, t = 0, n = 0, iret = 0;
  pinita(1, file, static_cast<int>(file.size()), 2, 8.5f, 11, l, b, r, t, n, iret);
  cctabl(nullptr, iret);
  csctbl("coltbl.psc", iret);
  csinit(iret);  // its first call empties the image buffers
  image_record(576, 756);
  lastimg = LastImg{"page.img", imgData.size()};
  for (auto _ : state) {
    psatim("page.img", 0, 0, 576 * 32 - 1, 756 * 32 - 1, iret);
    if (iret != 0) state.SkipWithError(("psatim failed: " + std::to_string(iret)).c_str());
  }
  reset_ps_state();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PsPageImage)->Unit(benchmark::kMillisecond);

}  // namespace
