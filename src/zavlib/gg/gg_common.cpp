/*
 * Writes group messages, and saves, plains and restores the line attributes around a drawing; a
 * SavedLine has to exist before set_plain_line runs, or it would record the plain line instead of
 * the caller's.
 */
#include "plot/attribute/attribute.h"
#include "zavlib/er/er.h"
#include "zavlib/gg/gg_detail.h"

namespace broma::gg_detail {

void message(std::string_view group, int code, std::string_view text) {
  if (code == 0) return;
  int ier = 0;
  er_wmsg_(group, code, text.empty() ? " " : text, ier);
}

SavedLine::SavedLine() {
  int ier = 0;
  gqline(type_, type_hw_, width_, width_hw_, ier);
  gqsmth(smooth_, density_, ier);
}

SavedLine::~SavedLine() {
  int ier = 0;
  gsline(type_, 0, width_, 0, ier);
  gssmth(smooth_, density_, ier);
}

void set_plain_line(int type, int width) {
  int ier = 0;
  gsline(type, 0, width, 0, ier);
  gssmth(0, 0.0f, ier);
}

}  // namespace broma::gg_detail
