/*
 * Two global fixed-size texts and the reset that empties both.
 */
#include "app/ui/raob_title.h"

namespace broma {

FixedText<80> raobtitle;
FixedText<80> raob_type;

void reset_raob_title_state() {
  raobtitle = "";
  raob_type = "";
}

}  // namespace broma
