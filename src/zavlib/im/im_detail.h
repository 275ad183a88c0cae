#pragma once
// What the image header readers share: their single-precision constants,
// one longitude normalised, and the image's map with its grid navigation.
#include <span>
#include <string_view>

namespace broma::im_detail {

inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kRtd = 57.295776f;
inline constexpr float kDtr = 0.017453292f;

// lon brought into -180..180.
float normal_lon(float lon);

// The map an image is drawn on: projection, lower-left and upper-right
// corners, angles.
struct ImageMap {
  std::string_view proj;
  float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  float a1 = 0, a2 = 0, a3 = 0;
};

// Builds the image's grid navigation block into rnvblk (imnpix by imnlin
// points, angles given) and sets the map projection; the set-up's status
// (-16 without calling it when a corner or angle is not finite).
int set_image_map(const ImageMap& m, std::span<float> rnvblk);

}  // namespace broma::im_detail
