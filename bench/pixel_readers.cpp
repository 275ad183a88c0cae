// The NIDS readers on a 460 x 460 product of 360 radials: plain run-length
// radials through crnids, and the same bins as digital radials bzip2-
// compressed through crnexbz; and a whole high-resolution product of 360
// radials of 460 bins decoded as the display decodes it, header and pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "driver/active/gn/image_scan.h"
#include "driver/active/gn/pixels.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/transform/mcidas/nvx.h"
#include "support/hrecorder.h"
#include "support/pixel_writer.h"
#include "zavlib/im/image_files.h"
#include "zavlib/in/imgdef.h"

namespace {

using namespace broma;

// A private directory for the products, removed at exit.
struct BenchDir {
  std::string path;
  BenchDir() {
    char tmpl[] = "/tmp/broma-bench-XXXXXX";
    const char* d = mkdtemp(tmpl);
    path = d != nullptr ? d : ".";
  }
  ~BenchDir() {
    if (path != ".") std::filesystem::remove_all(path);
  }
};

std::string bench_file(const std::string& name) {
  static const BenchDir dir;
  return dir.path + "/" + name;
}

void radar_record(int imftyp) {
  imgdef = ImgDef{};
  imgdef.imftyp = imftyp;
  imgdef.imnpix = imgdef.imnlin = 460;
  imgdef.imdpth = 1;
  imgdef.imrdfl = 1;
  imgdef.imtype = imftyp == 12 ? 94 : 19;
  imgdef.immode = 2;
  imgData.assign(460 * 460, 0);
}

void BM_crnids(benchmark::State& state) {
  const auto msg = test::radial_message(test::nids_message(19), test::ring_radials(230));
  const std::string path = bench_file("ring.nids");
  test::save_bytes(path, msg);
  radar_record(3);
  imgdef.imdoff = 148;
  imgdef.imbswp = std::endian::native == std::endian::little ? 1 : 0;  // a big-endian product
  imgdef.imldat = static_cast<int>(msg.size()) - 150;
  int iret = 0;
  for (auto _ : state) {
    std::fill(imgData.begin(), imgData.end(), 0);
    crnids(path, iret);
    benchmark::DoNotOptimize(imgData.data());
  }
  if (iret != 0) state.SkipWithError("crnids failed");
}
BENCHMARK(BM_crnids)->Unit(benchmark::kMillisecond);

// A high-resolution reflectivity product of these radials from -32 dBZ by
// 0.5 dBZ, bzip2-compressed, saved as name; its path.
std::string reflectivity_file(const std::string& name, const std::vector<test::RadialBytes>& radials,
                              int bins) {
  test::RadarMessage m = test::nids_message(94);
  m.h(31, -320);
  m.h(32, 5);
  m.h(71, bins);
  const auto msg = test::radial_message(m, radials);
  test::RadarMessage whole;
  for (std::size_t k = 0; k < whole.half.size(); ++k) whole.half[k] = (msg[2 * k] << 8) | msg[2 * k + 1];
  whole.tail.assign(msg.begin() + 160, msg.end());
  const std::string path = bench_file(name);
  test::save_bytes(path, test::bzip_product(whole));
  return path;
}

// Rings of 230 bins in 15 levels, the second pair of files shifted by a
// level, read in turn: no read finds the symbology of the one before.
void BM_crnexbz(benchmark::State& state) {
  std::array<std::string, 2> paths;
  for (int f = 0; f < 2; ++f) {
    auto radials = test::ring_radials(230);
    for (auto& r : radials) {
      r.bytes.resize(230);
      for (int k = 0; k < 230; ++k) {
        r.bytes[static_cast<std::size_t>(k)] = static_cast<unsigned char>(66 + 10 * ((k + f) % 15));
      }
    }
    paths[static_cast<std::size_t>(f)] = reflectivity_file("ring" + std::to_string(f) + ".hr", radials, 230);
  }
  radar_record(12);
  int iret = 0;
  std::size_t n = 0;
  for (auto _ : state) {
    std::fill(imgData.begin(), imgData.end(), 0);
    crnexbz(paths[n++ % 2], iret);
    benchmark::DoNotOptimize(imgData.data());
  }
  if (iret != 0) state.SkipWithError("crnexbz failed");
}
BENCHMARK(BM_crnexbz)->Unit(benchmark::kMillisecond);

// Reflectivity of a few storms over a clear background, with the speckle
// of real scans (from seed), so that bzip2 works as hard as on a real
// product.
std::vector<test::RadialBytes> storm_radials(unsigned seed) {
  std::vector<test::RadialBytes> radials;
  unsigned noise = seed;
  for (int a = 0; a < 360; ++a) {
    test::RadialBytes r;
    r.start = 10 * a;
    r.width = 10;
    r.bytes.resize(460);
    for (int k = 0; k < 460; ++k) {
      noise = noise * 1103515245u + 12345u;
      const double cell = std::max(0.0, 1 - std::hypot((a % 90) - 45.0, (k % 150) - 75.0) / 40);
      const int v = cell > 0 ? 66 + static_cast<int>(cell * 120) + static_cast<int>((noise >> 16) % 7) : 0;
      r.bytes[static_cast<std::size_t>(k)] = static_cast<unsigned char>(std::min(v, 255));
    }
    radials.push_back(std::move(r));
  }
  return radials;
}

// Two products identified and read in turn, as the display takes a new
// image: the header reader, then the pixel reader.
void BM_HighResolutionDecode(benchmark::State& state) {
  const std::array<std::string, 2> paths{reflectivity_file("storms0.hr", storm_radials(12345), 460),
                                         reflectivity_file("storms1.hr", storm_radials(54321), 460)};
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  reset_plot_state();
  reset_nvx_state();
  test::fake_device("BENCH", test::DeviceTable::xw, 0, 849, 879, 0);
  ginit();
  int unit = 1, iret = 0;
  gsdeva("BENCH", unit, "", 0, 0, 0, iret);
  gsmode(1, iret);
  std::size_t n = 0;
  for (auto _ : state) {
    const std::string& path = paths[n++ % 2];
    im_simg("RAD", path, iret);
    if (iret != 0) break;
    read_image_pixels(path, "XW", false, iret);
    if (iret != 0) break;
    benchmark::DoNotOptimize(imgData.data());
  }
  if (iret != 0) state.SkipWithError(("decode failed: " + std::to_string(iret)).c_str());
}
BENCHMARK(BM_HighResolutionDecode)->Unit(benchmark::kMillisecond);

}  // namespace
