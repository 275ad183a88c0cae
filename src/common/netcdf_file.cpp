/*
 * Keeps one table of netCDF entry points for the whole process, in a function-local static that
 * later calls reuse.
 */
#include "common/netcdf_file.h"

#include "common/on_demand_library.h"

#ifndef BROMA_NETCDF_SONAME
#error "BROMA_NETCDF_SONAME must name the netCDF library"
#endif

namespace broma {

const std::string& netcdf_soname() {
  static const std::string name = BROMA_NETCDF_SONAME;
  return name;
}

const NetcdfLibrary* netcdf_library() {
  static OnDemandLibrary<NetcdfLibrary> lib{netcdf_soname()};
  return lib.get();
}

}  // namespace broma
