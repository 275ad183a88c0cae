#pragma once
// Whole lines of the program's text files (configuration, sounding texts,
// bulletins), whatever their length.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "zavlib/cfl/cfl.h"

namespace broma {

// Opens path for reading (no name expansion); empty when it does not open.
CflFile open_text(const std::string& path);

// Creates or truncates path for writing (mode 0666 less the umask); never
// through a symbolic link standing at the name. Empty when it does not open.
CflFile create_user_file(const std::string& path);

// The next line into line, its line end kept when it has one; false at end
// of file with nothing read.
bool read_text_line(std::FILE* f, std::string& line);

// The line without its line end ("\n", or "\r\n").
std::string without_line_end(std::string line);

// Reads out.size() finite numbers from the start of line, blanks allowed
// before each. With sep ',' every number but the last is followed directly
// by a comma; with sep ' ' the numbers stand apart. What follows the last
// number is not looked at. False (out partly written) when the line does
// not hold them.
bool read_numbers(std::string_view line, std::span<float> out, char sep);

// A text read from a file as it may be shown: its first line only, without
// the line end, and without control characters.
std::string shown_text(std::string_view text);

}  // namespace broma
