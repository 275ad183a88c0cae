#pragma once
// Internals the PostScript driver's files share.
#include <string>
#include <string_view>

#include "driver/active/ps/ps.h"

namespace broma::ps_detail {

// printf-style formatting with the C locale's numbers, whatever the
// process locale.
std::string cfmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes a piece of output to the open file; false (and the failure
// remembered for the close) when the write fails.
bool put(std::string_view text);

// Failed writes so far; a routine compares the count before and after.
extern unsigned long failures;

// Sets iret to -66 when a write failed while it lived.
class WriteCheck {
 public:
  explicit WriteCheck(int& iret) : iret_(iret), before_(failures) {}
  ~WriteCheck() {
    if (failures != before_) iret_ = PS_NO_FILE;
  }
  WriteCheck(const WriteCheck&) = delete;
  WriteCheck& operator=(const WriteCheck&) = delete;

 private:
  int& iret_;
  unsigned long before_;
};

// Opens the file unless it is open; false (iret -66) when it cannot be.
bool file_open(int& iret);

// The monochrome rules of the writers.
enum class Mono { none, keep_background, only_colour_1 };

// Opens the file when needed, marks it drawn on, applies the monochrome
// rule and writes the colour when it must be. False (iret -66) when the
// file cannot be opened.
bool begin_drawing(Mono rule, int& iret);

// Nearest integer, halves away from zero.
int nint(double v);

// The paper for a request: fills xsize, ysize, pprnam and landscape, and
// returns the right and top bounds.
void choose_paper(float xsz, float ysz, int& iright, int& itop);

}  // namespace broma::ps_detail
