// Rasterises the country rings of a Natural Earth dump
// (tools/naturalearth-dump.sh) onto the half-degree cells of the land/sea
// table "landsea.tbl": 361 rows from the south pole to the north pole by
// 721 columns of west longitude from the Greenwich meridian, which is both
// column 0 and column 720. A cell is land when its centre lies inside a
// country (even-odd over that country's rings, so a hole stays sea unless
// another country fills it). The poles are sampled 0.01 degrees inside.
//
// Usage: mklandsea dump.txt landsea.tbl
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 361;
constexpr int kColumns = 721;
constexpr int kWords = 8136;
constexpr int kWordsPerLine = 6;

struct Point {
  double lat, lon;
};
using Ring = std::vector<Point>;

struct Dump {
  std::vector<std::vector<Ring>> countries;  // rings of each country
};

bool read_dump(const char* path, Dump& d) {
  std::ifstream in(path);
  if (!in) return false;
  std::string kind;
  std::vector<std::vector<Ring>> owners;
  int countries = -1;
  while (in >> kind) {
    int owner = 0, n = 0;
    if (kind == "C") {
      if (!(in >> countries)) return false;
      continue;
    }
    if (kind == "P" && !(in >> owner)) return false;
    if ((kind != "L" && kind != "P") || !(in >> n) || n < 0) return false;
    Ring ring(static_cast<std::size_t>(n));
    for (Point& p : ring)
      if (!(in >> p.lat >> p.lon)) return false;
    if (kind == "L") continue;
    if (owner < 1) return false;
    if (owners.size() < static_cast<std::size_t>(owner)) owners.resize(static_cast<std::size_t>(owner));
    owners[static_cast<std::size_t>(owner - 1)].push_back(std::move(ring));
  }
  if (countries < 1 || static_cast<std::size_t>(countries) > owners.size()) return false;
  owners.resize(static_cast<std::size_t>(countries));
  d.countries = std::move(owners);
  return true;
}

// Longitudes where the country's rings cross latitude lat, sorted.
std::vector<double> crossings(const std::vector<Ring>& rings, double lat) {
  std::vector<double> xs;
  for (const Ring& r : rings) {
    for (std::size_t i = 0; i < r.size(); ++i) {
      const Point& a = r[i];
      const Point& b = r[(i + 1) % r.size()];
      if ((a.lat <= lat) == (b.lat <= lat)) continue;
      xs.push_back(a.lon + (lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat));
    }
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

double row_latitude(int r) {
  if (r == 0) return -89.99;
  if (r == kRows - 1) return 89.99;
  return r / 2.0 - 90.0;
}

// East longitude of a column's centre in (-180, 180].
double column_longitude(int c) {
  double lon = -c / 2.0;
  while (lon <= -180.0) lon += 360.0;
  return lon;
}

std::array<std::uint32_t, kWords> rasterise(const Dump& d) {
  std::array<std::uint32_t, kWords> words{};
  for (int r = 0; r < kRows; ++r) {
    const double lat = row_latitude(r);
    std::vector<bool> land(kColumns, false);
    for (const std::vector<Ring>& country : d.countries) {
      const std::vector<double> xs = crossings(country, lat);
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
        for (int c = 0; c < kColumns; ++c) {
          const double lon = column_longitude(c);
          if (lon >= xs[k] && lon <= xs[k + 1]) land[static_cast<std::size_t>(c)] = true;
        }
    }
    for (int c = 0; c < kColumns; ++c) {
      if (!land[static_cast<std::size_t>(c)]) continue;
      const long k = static_cast<long>(r) * kColumns + c;
      words[static_cast<std::size_t>(k / 32)] |= std::uint32_t{1} << (k % 32);
    }
  }
  return words;
}

bool write_table(const char* path, const std::array<std::uint32_t, kWords>& words) {
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) return false;
  std::fputs(
      "! landsea.tbl: land and sea on half-degree cells, for the grid diagnostics.\n"
      "! 361 rows of latitude from the south pole (row 0) to the north pole (row 360)\n"
      "! by 721 columns of west longitude from the Greenwich meridian (column 0 and\n"
      "! column 720). Cell k = row * 721 + column is bit k mod 32 (0 the least\n"
      "! significant) of word k div 32; a set bit is land. 1356 lines of six\n"
      "! hexadecimal words. Made by tools/naturalearth2landsea.sh from the\n"
      "! public-domain Natural Earth 1:50m country polygons.\n",
      f);
  for (int w = 0; w < kWords; ++w)
    std::fprintf(f, "%08x%c", static_cast<unsigned>(words[static_cast<std::size_t>(w)]),
                 w % kWordsPerLine == kWordsPerLine - 1 ? '\n' : ' ');
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mklandsea dump.txt landsea.tbl\n";
    return 2;
  }
  Dump d;
  if (!read_dump(argv[1], d)) {
    std::cerr << "mklandsea: cannot read the dump " << argv[1] << "\n";
    return 1;
  }
  if (!write_table(argv[2], rasterise(d))) {
    std::cerr << "mklandsea: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
