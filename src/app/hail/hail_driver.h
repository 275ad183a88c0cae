#pragma once
// The hail model's ensemble driver: the profile file of the current sounding
// and two passes of up to 25 members of the cloud and stone models around
// the surface (or elevated-parcel) temperature and dew point.
//
// Work files, in the work directory (common/workdir.h): "02000000.dat" the profile,
// "hailtest.tak" the run code with the surface values, "sndgloc.txt" the
// station position and sounding title; the models add "c02000000.dat".
#include <span>
#include <string_view>

namespace broma {

// The run code of the work files.
inline constexpr std::string_view kHailRunCode = "02000000";

// Status of write_hail_file.
inline constexpr int HAIL_NOT_WRITTEN = -1;  // a work file failed: removed and named on stderr

// Writes the three work files from the current sounding: every level with a
// temperature above -999, bottom up, with the mandatory levels 850 (unless
// the surface lies above it) to 100 mb interpolated where the sounding has
// no level of its own. tag is not used. 0 when all three files were written,
// otherwise HAIL_NOT_WRITTEN.
int write_hail_file(std::string_view tag);

// The ensemble's members run across the work pool (common/parallel.h), each
// writing its cloud file in its own directory "members/N" of the work
// directory, or one after another, all in the work directory, when the
// serial setting is on. The values are the same either way. These are that
// setting, set_serial_work and serial_work, by their older names.
void set_hail_serial(bool serial);
bool hail_serial();

// Runs the ensemble on the profile file (write it first) and fills hvars
// (1-based positions 1 to 24 at hvars[0] to hvars[23], sizes in inches):
//   1, 2   ensemble centre temperature and dew point (C)
//   3-16   first pass: counted members, their average size, largest and
//          smallest size, members of 1.95 and 1.0 inches or more, average
//          plus category offset, category 1 to 5, average + 0.6, largest
//          CAPE x shear, largest size aloft, the reported size, `which`,
//          storm category of the last member
//   17-24  second pass: counted members, average, largest, smallest, members
//          of 1.95 and 1.0 inches or more, largest + bias, storm category
// to and tdo (C) come back as the centre used; ebs (1/s) is raised to
// 0.0008 and comes back as the models last read it. mumixr (g/kg) picks the
// first pass's parameters. A profile that stops below 300 mb fills only
// positions 1 and 2. Positions beyond hvars.size() are not written.
void hailcast1_(float& to, float& tdo, float& ebs, std::span<float> hvars, float mumixr);

}  // namespace broma
