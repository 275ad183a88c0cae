#pragma once
// What the grid-file routines share: messages, trace lines and the slot
// of a DM file number.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/field.h"
#include "common/strformat.h"
#include "zavlib/er/er.h"

namespace broma::gd_detail {

inline void message(std::string_view group, int num, std::string_view detail) {
  int ier = 0;
  const std::string_view d = fsig(detail);
  er_wmsg_(group, num, d.empty() ? std::string_view(" ") : d, ier);
}

// A free-format line: its items separated by one blank, none added after
// a text that already ends in one or before one that begins with one.
inline void trace_item(std::string& line, std::string_view text) {
  if (text.empty()) return;
  if (!line.empty() && line.back() != ' ' && text.front() != ' ') line += ' ';
  line += text;
}
inline void trace_item(std::string& line, int value) { trace_item(line, strformat("%d", value)); }

template <typename... Items>
void trace(const Items&... items) {
  std::string line;
  (trace_item(line, items), ...);
  line += '\n';
  std::fputs(line.c_str(), stdout);
}

inline std::size_t slot(int igdfln) { return static_cast<std::size_t>(igdfln - 1); }

}  // namespace broma::gd_detail
