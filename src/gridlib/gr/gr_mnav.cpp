/*
 * Packs a projection name, grid size, corners and angles into one navigation block of floats. The
 * block is built in a zeroed local array and then copied, so a short span receives only its
 * leading words.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "common/field.h"
#include "gridlib/gr/gr_nav.h"
#include "zavlib/st/st.h"

namespace broma {
namespace {

bool graph_projection(std::string_view name) {
  return fequal(name, "LIN") || fequal(name, "LOG") || fequal(name, "KAP") || fequal(name, "POL");
}

// The name's four characters as the bit pattern of one word.
float packed_name(std::string_view name) {
  const std::array<std::string, 1> text{field(name, 4)};
  std::array<int, 1> word{};
  int ier = 0;
  st_ctoi_(text, 1, word, ier);
  float f = 0;
  // Copies the bits; converting the integer to float would change them, and gr_rnav_ could not
  // read the name back.
  std::memcpy(&f, word.data(), sizeof f);
  return f;
}

}  // namespace

void gr_mnav_(std::string_view proj, int kx, int ky, float rlat1, float rlon1, float rlat2,
              float rlon2, float angl1, float angl2, float angl3, bool angflg,
              std::span<float> rnvblk, int& iret) {
  iret = 0;
  const std::string name = field(proj.substr(0, std::min<std::size_t>(proj.size(), 4)), 4);
  std::array<float, kGridNavWords> b{};
  b[0] = graph_projection(name) ? 3.0f : (angflg ? 2.0f : 1.0f);
  b[1] = packed_name(name);
  b[2] = 1.0f;
  b[3] = 1.0f;
  b[4] = static_cast<float>(kx);
  b[5] = static_cast<float>(ky);
  b[6] = rlat1;
  b[7] = rlon1;
  b[8] = rlat2;
  b[9] = rlon2;
  b[10] = angl1;
  b[11] = angl2;
  b[12] = angl3;
  // Words 14 to 256 are copied as 0, clearing whatever the caller's span held there.
  std::copy_n(b.begin(), std::min(rnvblk.size(), b.size()), rnvblk.begin());
}

}  // namespace broma
