#pragma once
// The back end against the fake data server: shipped messages and
// stylesheet, a private working directory, a state reset around each test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/data_server.h"
#include "support/test_util.h"
#include "zavlib/db/db.h"
#include "zavlib/er/er.h"

namespace broma::test {

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_db_state();
    reset_er_state();
    dbset.dbparms = field("kzgrib", 128);
  }
  void TearDown() override { reset_db_state(); }

  // The "[DB n]" numbers of the messages fn writes, in order.
  std::vector<int> messages(const std::function<void()>& fn) const {
    const std::string out = capture_stdout(fn);
    std::vector<int> numbers;
    for (std::size_t at = out.find("[DB "); at != std::string::npos; at = out.find("[DB ", at + 1))
      numbers.push_back(std::stoi(out.substr(at + 4)));
    return numbers;
  }

  TempDir td;
  ScopedCwd cwd{td.path()};
  ScopedEnv desk{"KZDESK", std::nullopt};
  ScopedEnv site{"KZSITE", std::nullopt};
  ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  ScopedEnv errors{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
  FakeDataServer server;
};

}  // namespace broma::test
