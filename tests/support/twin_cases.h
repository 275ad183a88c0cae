#pragma once
// Cases on which a blank-padded routine and its terminated twin follow the
// same rule, so that one table serves both tests; each test adds the cases
// where the twins part.
#include <climits>

namespace broma::test {

// cfl_path and fl_path_: a full name split into directory and base.
struct PathCase {
  const char* in;
  const char* dir;
  const char* base;
};
inline constexpr PathCase kPathCases[] = {
    {"dir/sub/file", "dir/sub", "file"}, {"/file", "/", "file"}, {"file", "", "file"},
    {"a/b/", "a", "b"},                  {"dir/", "", "dir"},    {"", "", ""},
};

// cst_numb and st_numb_: an integer read from text, blanks ignored; ok
// false is the routine's "not a number" with -9999.
struct IntegerCase {
  const char* in;
  int value;
  bool ok;
};
inline constexpr IntegerCase kIntegerCases[] = {
    {" -12 ", -12, true},      {"+7", 7, true},          {"12.", 12, true},   {"1 2", 12, true},
    {"-2147483648", INT_MIN, true}, {"2147483647", INT_MAX, true}, {"1.5", -9999, false}, {"1x", -9999, false},
    {"2147483648", -9999, false},   {"", -9999, false},   {"  ", -9999, false}, {"-", -9999, false},
    {".", -9999, false},
};

}  // namespace broma::test
