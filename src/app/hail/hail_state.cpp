// The hail models' blocks, one set per thread.
#include "app/hail/hail_state.h"

namespace broma {

thread_local Data data;
thread_local Aaa aaa;
thread_local MemberFiles member_files;

void reset_hail_state() {
  data = Data{};
  aaa = Aaa{};
}

}  // namespace broma
