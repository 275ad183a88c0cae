#include "common/workdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_util.h"

namespace broma {
namespace {

TEST(WorkDir, DefaultIsAPrivateDirectoryUnderTheTemporaryDirectory) {
  set_work_dir("");
  const std::string dir = work_dir();
  ASSERT_FALSE(dir.empty());
  struct stat st {};
  ASSERT_EQ(lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  const auto tmp = std::filesystem::weakly_canonical(std::filesystem::temp_directory_path());
  EXPECT_EQ(std::filesystem::weakly_canonical(dir).parent_path(), tmp);
  EXPECT_NE(std::filesystem::path(dir).filename(), "tmp");
  // Created once: every later call names the same directory.
  EXPECT_EQ(work_dir(), dir);
  EXPECT_EQ(work_path("c02000000.dat"), dir + "/c02000000.dat");
}

TEST(WorkDir, SettingMovesEveryWorkFile) {
  test::TempDir mine;
  set_work_dir("");
  const std::string private_dir = work_dir();
  set_work_dir(mine.path());
  EXPECT_EQ(work_dir(), mine.path());
  EXPECT_EQ(work_path("02000000.dat"), mine.path() + "/02000000.dat");
  set_work_dir("");
  EXPECT_EQ(work_dir(), private_dir);
}

}  // namespace
}  // namespace broma
