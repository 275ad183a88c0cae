#include "app/hail/hail_state.h"

namespace broma {

Data data;
Aaa aaa;

void reset_hail_state() {
  data = Data{};
  aaa = Aaa{};
}

}  // namespace broma
