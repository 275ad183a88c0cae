// The texts that describe the current sounding and the one shown before it.
#include "app/state/raob_title.h"

#include "app/core/sounding.h"

namespace broma {

FixedText<80> raobtitle;
FixedText<80> raob_type;
FixedText<80> raobtitle2;
FixedText<80> raob_type2;

std::string_view edited_mark() { return sounding_edited() ? kEditedMark : ""; }

void reset_raob_title_state() {
  raobtitle = "";
  raob_type = "";
  raobtitle2 = "";
  raob_type2 = "";
}

}  // namespace broma
