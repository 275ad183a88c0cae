/*
 * Loads a shared library at run time and looks up its entry points. A good load gives a table of
 * function pointers, while a missing file or entry gives null and one line on standard error. The
 * soname is replaced only inside a scope, so requests after it reach the real library again.
 */
#include "common/on_demand_library.h"

#include <gtest/gtest.h>

#include <string>

#include "common/netcdf_file.h"
#include "support/test_util.h"

namespace broma {
namespace {

// A table with an entry the library does not have.
struct WithMissingEntry {
  decltype(&::nc_open) open = nullptr;
  int (*absent)() = nullptr;
  template <class Bind>
  void bind(Bind& b) {
    // This entry exists, so the failure can only come from the next one.
    b(open, "nc_open");
    b(absent, "nc_broma_absent_entry");
  }
};

TEST(OnDemandLibrary, LoadsByItsSonameAndFindsTheEntries) {
  const NetcdfLibrary* nc = netcdf_library();
  ASSERT_NE(nc, nullptr);
  EXPECT_NE(nc->get_vara_uchar, nullptr);
  EXPECT_EQ(netcdf_library(), nc);  // loaded once
  int id = 0;
  EXPECT_NE(nc->open("/nonexistent/broma.nc", NC_NOWRITE, &id), NC_NOERR);
}

TEST(OnDemandLibrary, WhatCannotBeLoadedIsNamedAndTriedAgain) {
  const NetcdfLibrary* loaded = netcdf_library();
  ASSERT_NE(loaded, nullptr);
  {
    const ScopedLibraryFile gone(netcdf_soname(), "libbroma-absent.so.2");
    // Starts non-null, so the null checked below must come from the call.
    const NetcdfLibrary* nc = loaded;
    const std::string err = test::capture_stderr([&] { nc = netcdf_library(); });
    EXPECT_EQ(nc, nullptr);
    EXPECT_EQ(err, "TIRVEX cannot load libbroma-absent.so.2: cannot open shared object file: No such file or directory\n");
    // Every request tries again and says so again.
    EXPECT_EQ(test::capture_stderr([&] { nc = netcdf_library(); }), err);
    const NcReadFile f(BROMA_SOURCE_DIR "/README.md");
    EXPECT_FALSE(f.open());
  }
  // The real soname is back, and the earlier failures were not remembered.
  EXPECT_NE(netcdf_library(), nullptr);

  OnDemandLibrary<WithMissingEntry> partial{netcdf_soname()};
  const WithMissingEntry* e = nullptr;
  const std::string err = test::capture_stderr([&] { e = partial.get(); });
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(err, "TIRVEX cannot load " + netcdf_soname() + ": no entry point nc_broma_absent_entry\n");
}

}  // namespace
}  // namespace broma
