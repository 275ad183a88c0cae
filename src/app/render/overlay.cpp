// The previous sounding made current for one drawing, and the title line
// drawn with it.
#include "app/render/overlay.h"

#include "app/core/sounding.h"
#include "app/input/history.h"
#include "common/strformat.h"

namespace broma {

bool with_previous_sounding(int min_levels, const std::function<void()>& draw) {
  Sounding* const keep = getGlobalSounding();
  // Without a current sounding there is nothing to put back afterwards.
  if (!keep) return false;
  HistoryNode* first = history_first(&hist);
  HistoryNode* second = first ? history_next(first) : nullptr;
  Sounding* prev = second ? history_data(second) : nullptr;
  if (!prev) return false;
  changeGlobalSounding(prev);
  bool drew = false;
  if (sndg_levels() >= min_levels) {
    draw();
    drew = true;
  }
  changeGlobalSounding(keep);
  return drew;
}

std::string title_line(const std::string& title, const std::string& type) {
  if (title.empty()) return " ";
  std::string s = strformat("%s (%s)", title.c_str(), type.c_str());
  if (s.size() > 79) s.resize(79);
  return s;
}

}  // namespace broma
