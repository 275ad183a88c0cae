#include "zavlib/in/zavbdta.h"

namespace broma {

ZavBdta zavbdta;

}  // namespace broma
