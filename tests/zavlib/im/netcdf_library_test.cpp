// The netCDF header reader when the netCDF library cannot be loaded.
#include <string>

#include "common/netcdf_file.h"
#include "common/on_demand_library.h"
#include "im_fixture.h"
#include "support/radar_writer.h"
#include "support/test_util.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"

namespace broma {
namespace {

class NetcdfLibraryGone : public test::ImTest {
 protected:
  void SetUp() override {
    test::ImTest::SetUp();
    test::write_radar_tables(td, "tbl");
  }
  // td belongs to the base class, so it already exists when this member is built; the tables
  // themselves are written later, in SetUp.
  test::ScopedEnv root{"KZDESK", td.path() + "/tbl"};
};

TEST_F(NetcdfLibraryGone, TheHeaderReaderFailsAndSaysWhy) {
  const std::string path = td.file("image.nc");
  ASSERT_TRUE(test::NetcdfWriter{}.save(path));
  int iret = 99;
  {
    // The replaced name lasts only to the end of this block. The read after it must succeed, which
    // shows that a failed load is not remembered.
    const ScopedLibraryFile gone(netcdf_soname(), "libbroma-absent.so.3");
    const std::string err = test::capture_stderr([&] { im_ncdf(path, iret); });
    EXPECT_EQ(iret, IM_HEADER_UNREADABLE);
    EXPECT_EQ(err, "TIRVEX cannot load libbroma-absent.so.3: cannot open shared object file: No such file or directory\n");
  }
  im_ncdf(path, iret);
  EXPECT_EQ(iret, IM_OK);
  // The image size proves that the second call really read the header.
  EXPECT_EQ(imgdef.imnpix, 30);
}

}  // namespace
}  // namespace broma
