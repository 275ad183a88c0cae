#pragma once
// What the image header readers share: their single-precision constants,
// one longitude normalised, and the image's map with its grid navigation.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace broma::im_detail {

inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kRtd = 57.295776f;
inline constexpr float kDtr = 0.017453292f;

// Record 1 of words.size() words of file (direct access, read only, the
// handle released again) into words; false when it does not open or read.
bool read_first_record(std::string_view file, std::span<int> words);

// The size in bytes of file (found as the readers find it, under defdir
// when it is not found as named); -1 when there is none.
std::int64_t file_bytes(std::string_view file, std::string_view defdir = "");

// Whether the file holds length bytes from offset on: a header whose data
// would run past the file's end describes more than the file holds.
bool holds(std::string_view file, std::int64_t offset, std::int64_t length);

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

// ---- What the radar readers share ----

// A product header as bytes in the file's order: halfword k (from 1) at
// byte 2(k - 1), 32-bit fields at any halfword, read in that order. A file
// whose first halfword, read in the host's order, lies outside 0..255 is in
// the other order (swapped).
struct RadarHeader {
  std::span<const unsigned char> b;
  bool swapped = false;

  static RadarHeader of(std::span<const unsigned char> bytes);
  int half(int k) const;         // 0..65535
  int signed_half(int k) const;  // -32768..32767
  int word(int k) const;         // halfwords k and k + 1
};

// The label of a data-level threshold word: a code (bit 0x8000: "BLANK",
// "TH", "ND", "RF"), or its low byte as a value (0.05 with bit 0x2000, 0.1
// with 0x1000, else an integer) with the signs ">", "<", "+", "-" of bits
// 0x0800 to 0x0100 in front; cut to 8. False for a code of no label.
bool threshold_label(int word, std::string& label);

// The 16 threshold labels of halfwords 31-46 into the first min(nlev, 16)
// level labels; the others stay blank.
void threshold_labels(const RadarHeader& h, int nlev);

// YYYYMMDD of a day counted from 1 January 1970 (day 1); 0 when it gives
// no date.
int radar_date(int day);
// HHMMSS of seconds after midnight; -9999 for negative seconds or hours
// beyond 32 bits.
int radar_time(int seconds);

}  // namespace broma::im_detail
