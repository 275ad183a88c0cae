#pragma once
// Helpers the set-up routines share: the message lines and the line
// attributes a drawing routine puts back.
#include <string_view>

namespace broma::gg_detail {

// Writes message code of a group with its text; nothing for code 0.
void message(std::string_view group, int code, std::string_view text = " ");

// The line type, width and smoothing set on the device when made, put
// back when dropped (the colour is not).
class SavedLine {
 public:
  SavedLine();
  ~SavedLine();
  SavedLine(const SavedLine&) = delete;
  SavedLine& operator=(const SavedLine&) = delete;

 private:
  int type_ = 0, type_hw_ = 0, width_ = 0, width_hw_ = 0;
  int smooth_ = 0;
  float density_ = 0;
};

// Sets line type and width (hardware flags kept; values that are not
// accepted keep the current ones) and switches smoothing off.
void set_plain_line(int type, int width);

}  // namespace broma::gg_detail
