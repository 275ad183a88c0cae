#pragma once
// Fixture pieces for the tests of the table and numbered-file routines: a
// private table root, and whether the handle pool is empty again.
#include <optional>
#include <string>

#include "support/test_util.h"
#include "zavlib/in/zavbdta.h"

namespace broma::test {

// True when no numbered file is left open.
inline bool lun_pool_free() {
  for (int f : zavbdta.lunzav)
    if (f != 0) return false;
  return true;
}

// A private table root: $ZAVTBL points into a temporary directory, which is
// also the working directory (where the table search looks first); the desk
// and site roots are unset. Fixtures inherit it after ::testing::Test.
class TableRoot {
 protected:
  // Writes a table of the given type under the private root.
  void table(const std::string& type, const std::string& name, const std::string& text) const {
    td.write("tbl/" + type + "/" + name, text);
  }

  TempDir td;
  ScopedCwd cwd{td.path()};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  ScopedEnv root{"ZAVTBL", td.path() + "/tbl"};
};

}  // namespace broma::test
