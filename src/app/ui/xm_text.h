#pragma once
// Motif's compound strings as the window code uses them: one that frees
// itself, and the characters of one.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <Xm/Xm.h>

#include <optional>
#include <string>
#include <string_view>

namespace broma {

class XmText {
 public:
  explicit XmText(std::string_view s) : s_(XmStringCreateLocalized(const_cast<char*>(std::string(s).c_str()))) {}
  ~XmText() { XmStringFree(s_); }
  XmText(const XmText&) = delete;
  XmText& operator=(const XmText&) = delete;
  operator XmString() const { return s_; }  // NOLINT: handed to Motif as is

 private:
  XmString s_;
};

// None when s is null or holds no text.
inline std::optional<std::string> text_of(XmString s) {
  if (!s) return std::nullopt;
  char* c = static_cast<char*>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  if (!c) return std::nullopt;
  std::string out(c);
  XtFree(c);
  return out;
}

}  // namespace broma
