#pragma once
// The coded upper-air bulletin decoder: TEMP Part A ("TTAA", standard
// levels, tropopause, maximum wind), TEMP Part B ("TTBB", significant
// temperature levels) and PILOT Part B ("PPBB", winds at heights) of one
// file, merged into one sounding by decreasing pressure, made current and
// written to "DECDDROB" in the work directory.
//
// Line layout: a TTAA or TTBB line starts with a token whose leading digits
// are the station number, then the part's name, the day-hour group, the
// station group, then data; a PPBB line starts with "PPBB". A part runs from
// the line naming it to a line of 4 characters or fewer.
//
// The decoder's missing value is -999; the record it makes holds -9999.
// Station elevations and names come from "LOCATION.DAT" in the working
// directory; an elevation it lacks comes from the installation's station
// tables by station number, and 300 m is taken only where none knows it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace broma {

inline constexpr int kMaxGroups = 200;
inline constexpr std::size_t kGroupChars = 5;
inline constexpr std::size_t kMaxDecodedLevels = 99;  // of the merged list
inline constexpr float kDecoderMissing = -999.0f;

// Statuses of the part readers and decoders.
inline constexpr short BULLETIN_OK = 0;
inline constexpr short BULLETIN_FAILED = 1;  // no groups, another day or hour, no sounding

// The groups of the part last read, each at most 5 characters.
extern std::vector<std::string> ttxx;
extern short numttxx;

extern long wmo_id;
extern short wmo_day;
extern short wmo_hour;
extern short lvltop;  // highest standard level (mb) with a wind group; -999: none
extern float sfcelev;
// The last elevation looked up was none of a file's but the 300 m taken in
// their place; get_sndg clears it before each read.
extern bool sfcelev_assumed;
extern short verbose;

struct DecodedLevel {
  float pres = kDecoderMissing;
  float hght = kDecoderMissing;
  float temp = kDecoderMissing;
  float dwpt = kDecoderMissing;
  float drct = kDecoderMissing;
  float sped = kDecoderMissing;
};

// The levels decoded so far (after uasort: the merged list).
extern std::vector<DecodedLevel> ualevels;

short decode_sounding(const std::string& path);

short read_ttaa(const std::string& path);
short read_ttbb(const std::string& path);
short read_ppbb(const std::string& path);

short decode_ttaa();
short decode_ttbb();
short decode_ppbb();

// One TTAA level from the group at position (0-based in ttxx); groups is
// the number of groups it takes.
void lvl_man(int position, short& groups, float& pres, float& hght, float& temp, float& dwpt, float& drct,
             float& sped);
// One TTBB level: the pressure group at position and its temperature group.
void lvl_sig(int position, float& pres, float& hght, float& temp, float& dwpt, float& drct, float& sped);
// One wind group: direction and speed, the rest missing.
void lvl_wnd(int position, float& pres, float& hght, float& temp, float& dwpt, float& drct, float& sped);

float i_h(float pres);
float i_p(float hght);

void uasort();
float find_temp(float pres);
float find_dwpt(float pres);
float find_wdir(float pres);
float find_wspd(float pres);
void remove_lvl(float pres);
void swap_arrays();

float get_sfc_elev(long station);
std::string get_stn_name(std::string_view text);
// The title of a bulletin file from its name ("JA150500.ABC": month, day,
// year, hour, station), with the station's name where LOCATION.DAT has it.
std::string get_title(std::string_view path);

// The decoder's archive file, a work file of the program.
inline constexpr const char* kDecoderFile = "DECDDROB";

// Writes the current sounding to kDecoderFile in the work directory; 1 when
// it cannot be written.
short write_file();

// Where the scheme interface stores each level's pressure, temperature,
// mixing ratio, u and v (m/s) and vertical motion; a null pointer is skipped.
struct KfRecord {
  float* pres = nullptr;
  float* temp = nullptr;
  float* mixr = nullptr;
  float* u = nullptr;
  float* v = nullptr;
  float* omeg = nullptr;
};
// Fills one record per level of the current sounding (no more than given).
void kainfritsch(std::span<const KfRecord> records);

void reset_bulletin_state();

}  // namespace broma
