/*
 * Defines the shared text state, all zero at start, and folds a font code into a single number.
 */
#include "driver/active/gn/text_state.h"

namespace broma {

int kctype = 0;
int kunit = 0;
int kjust = 0;
int kfillt = 0;
float txszx = 0;
float txszy = 0;
int txfont_req = 0;
int txfont_set = 0;
float txsize_req = 0;
float txsize_set = 0;

int font_number(int itxfn) {
  int style = itxfn / 10;
  int family = itxfn % 10;
  if (style < 0 || style > 3) style = 0;
  if (family < 1 || family > 3) family = 1;
  // Code 23 is style 2 and family 3, giving 3 + 6 = 9.
  return family + 3 * style;
}

void reset_text_state() {
  kctype = kunit = kjust = kfillt = 0;
  txszx = txszy = 0;
  txfont_req = txfont_set = 0;
  txsize_req = txsize_set = 0;
}

}  // namespace broma
