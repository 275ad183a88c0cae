#pragma once
// Clip windows and device windows. Window 1 is the whole device, 2 the view
// region, 3 the plot region; every drawing entry selects one.
#include <span>
#include <string_view>

namespace broma {

inline constexpr int kClipWindows = 3;

// Stores the three clip windows (device coordinates); the current one is
// not changed. Spans shorter than three leave the missing windows alone.
void dswndw(std::span<const int> jwleft, std::span<const int> jwbot, std::span<const int> jwrght,
            std::span<const int> jwtop, int& iret);

// Makes window 1, 2 or 3 current; any other number keeps the current one.
void dsclip(int iwndw, int& iret);

// Selects or creates the device window wname (blank-padded).
void dslwin(std::string_view wname, int& ncurwn, int& iret);

// A change of the running device's unit, file name, colour type or size.
void dsdatt(int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn,
            int& iret);

}  // namespace broma
