// Coded TEMP and PILOT bulletins as given, decoded into the current
// sounding. The input's first line names the bulletin file (its name holds
// the date and station); when the first byte is odd, the text up to a form
// feed is the station file "LOCATION.DAT".
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/core/sounding.h"
#include "app/input/bulletin.h"
#include "app/input/history.h"
#include "app/input/text_sounding.h"
#include "app/state/raob_title.h"
#include "support/fuzz_support.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const bool station_file = in.byte() & 1;
  reset_history_state();
  reset_core_state();
  reset_raob_title_state();
  reset_bulletin_state();
  std::error_code ec;
  std::filesystem::remove(fuzz::scratch() + "/LOCATION.DAT", ec);
  if (station_file) fuzz::write_file("LOCATION.DAT", in.until('\f'));
  std::string name(in.line().substr(0, 24));
  for (char& c : name)
    if (c == '/' || c == '\0' || c == '\r') c = '_';
  if (name.empty() || name == "." || name == "..") name = "JA201312.OUN";
  const std::string path = fuzz::write_file("bulletin/" + name, in.rest());
  raobtitle = "KNOWN";

  const short rc = decode_sounding(path);
  FUZZ_PROMISE(rc == BULLETIN_OK || rc == BULLETIN_FAILED);
  FUZZ_PROMISE(numttxx >= 0 && numttxx <= kMaxGroups && ttxx.size() == static_cast<std::size_t>(numttxx));
  for (const std::string& g : ttxx) FUZZ_PROMISE(!g.empty() && g.size() <= kGroupChars);
  if (rc != BULLETIN_OK) {
    FUZZ_PROMISE(getGlobalSounding() == nullptr && raobtitle == "KNOWN");
    return 0;
  }
  FUZZ_PROMISE(!ualevels.empty() && ualevels.size() <= kMaxDecodedLevels);
  FUZZ_PROMISE(static_cast<std::size_t>(numlvl) == ualevels.size());
  for (std::size_t i = 0; i < ualevels.size(); ++i) {
    const DecodedLevel& l = ualevels[i];
    FUZZ_PROMISE(l.pres > 0 && (i == 0 || l.pres < ualevels[i - 1].pres));
    for (float v : {l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped}) FUZZ_PROMISE(std::isfinite(v));
  }
  FUZZ_PROMISE(getGlobalSounding()->data_type == 5);
  return 0;
}
