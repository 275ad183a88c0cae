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

void reset_text_state() {
  kctype = kunit = kjust = kfillt = 0;
  txszx = txszy = 0;
  txfont_req = txfont_set = 0;
  txsize_req = txsize_set = 0;
}

}  // namespace broma
